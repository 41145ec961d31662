#pragma once
// Uncompressed Windows bitmaps of 8, 24 and 32 bits per pixel, read by the
// engine itself: 8 bits give COLOR_INDEX (the palette is skipped), 24 BGR,
// 32 BGRX. Rows keep their padding to a multiple of 4 bytes.
//
// Reads only forward, one read per row, straight into the image's block.

#include "images/registered_image_loader.h"

#include <string>

namespace Orv::Graphics {

class BmpLoader: public RegisteredImageLoader<BmpLoader> {
public:
    static constexpr unsigned signature_size = 2;
    // The two bytes "BM".
    static bool detect(const std::string &signature);

    // consumed: how many leading bytes of the file the caller has read
    // already (at most 10, else std::invalid_argument
    // "BmpLoader::BmpLoader"); with some consumed the magic is taken as
    // checked. io must outlive the loader.
    explicit BmpLoader(IO::Base &io, unsigned consumed = 0);

    // Throws bad_image_data "premature end of file", "bitmap header
    // mismatch", "DIB header too short (very old bmp file?)",
    // "color_planes!=1", and unsupported_image_format "compression not
    // supported", "bits per pixel value not supported", "negative width",
    // "image too large".
    void load(Image::Data &data) override;

private:
    IO::Base &io;
    unsigned consumed;
};

} // namespace Orv::Graphics
