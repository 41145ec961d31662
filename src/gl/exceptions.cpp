/*
 * Constructors of the GL error types; each hands its text to the standard base, whose what()
 * returns it.
 */
#include "gl/exceptions.h"

namespace Orv::GL {

// Missing support and incomplete framebuffers derive from runtime_error; invalid operations,
// incompatible data and stack underflow derive from logic_error.
unsupported_extension::unsupported_extension(const std::string &name): runtime_error(name) {}

framebuffer_incomplete::framebuffer_incomplete(const std::string &status): runtime_error(status) {}

invalid_operation::invalid_operation(const std::string &operation): logic_error(operation) {}

incompatible_data::incompatible_data(const std::string &operation): logic_error(operation) {}

stack_underflow::stack_underflow(const std::string &operation): logic_error(operation) {}

} // namespace Orv::GL
