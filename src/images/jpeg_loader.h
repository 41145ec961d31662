#pragma once
// JPEG pictures through libjpeg-turbo, always as RGB (grey is expanded by
// the library), rows not padded. Pictures the library cannot turn into RGB
// (CMYK) are refused with its message. Data that ends early is ended with an
// end-of-image marker, as the library's own file source does: the rows that
// never arrived decode to what the library makes of missing data.
//
// Owns a decompressor for its life, fed through one 4096-byte buffer;
// skipped data is sought over, not read. Eight scan lines at a time are
// decoded straight into their bottom-up place in the image's block.

#include "images/registered_image_loader.h"

#include <memory>
#include <string>

namespace Orv::Graphics {

class JpegLoader: public RegisteredImageLoader<JpegLoader> {
public:
    static constexpr unsigned signature_size = 3;
    // The bytes FF D8 FF.
    static bool detect(const std::string &signature);

    // io must outlive the loader. Throws std::runtime_error
    // "error creating jpeg decompressor: " and the library's message.
    explicit JpegLoader(IO::Seekable &io);
    ~JpegLoader() override;

    // Throws bad_image_data with the library's message for any error it
    // reports, what the stream throws, and unsupported_image_format
    // "image too large".
    void load(Image::Data &data) override;

    // The library's objects and their callbacks' state; opaque.
    struct Private;

private:
    // Everything after the error return is armed; leaves by throwing, by
    // returning, or through the library's error exit.
    void read(Image::Data &data);

    std::unique_ptr<Private> priv;
};

} // namespace Orv::Graphics
