#pragma once
// The exceptions of image decoding; the text of each is the message given.

#include <stdexcept>
#include <string>

namespace Orv::Graphics {

// Data no loader recognises, or a picture its loader cannot represent.
class unsupported_image_format: public std::runtime_error {
public:
    explicit unsupported_image_format(const std::string &message);
};

// Data that its loader recognised but found broken or cut short.
class bad_image_data: public std::runtime_error {
public:
    explicit bad_image_data(const std::string &message);
};

} // namespace Orv::Graphics
