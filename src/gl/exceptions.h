#pragma once
// The exceptions of the GL layers; the text of each is the message given.

#include <stdexcept>
#include <string>

namespace Orv::GL {

enum FramebufferStatus: unsigned int;

// A feature the context lacks; the text is the extension's name alone.
class unsupported_extension: public std::runtime_error {
public:
    explicit unsupported_extension(const std::string &name);
};

// A framebuffer required to be complete is not; the text is its status.
class framebuffer_incomplete: public std::runtime_error {
public:
    explicit framebuffer_incomplete(const std::string &status);
    // The status's text (see framebuffer.h).
    explicit framebuffer_incomplete(FramebufferStatus status);
};

// An operation used wrongly; the text is "Class::method".
class invalid_operation: public std::logic_error {
public:
    explicit invalid_operation(const std::string &operation);
};

// Data that does not match existing texture storage; the text is the
// operation.
class incompatible_data: public std::logic_error {
public:
    explicit incompatible_data(const std::string &operation);
};

// A pop of the last entry of a stack; the text is the operation.
class stack_underflow: public std::logic_error {
public:
    explicit stack_underflow(const std::string &operation);
};

} // namespace Orv::GL
