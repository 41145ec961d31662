#pragma once
// A decoded picture: pixel format, size, row stride and one block of pixel
// bytes whose first row is the bottom row of the picture.
//
// Owns its block. Copies allocate a block of their own; loading releases the
// block held before. Images come from the image loaders, chosen by the
// content of the data (image_loader.h).

#include "images/pixel_format.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::IO {
class Seekable;
}

namespace Orv::Graphics {

class ImageLoader;

class Image {
public:
    struct Data {
        PixelFormat fmt = RGB;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        // Bytes from the start of one row to the next: at least width times
        // the pixel size; the bytes past a row's pixels are padding.
        std::uint32_t stride = 0;
        // stride × height bytes, bottom row first; null when there are none.
        std::unique_ptr<std::uint8_t[]> pixels;
    };

    Image() = default;
    Image(const Image &other);
    Image &operator=(const Image &other);

    // Decodes the file; throws IO::file_not_found for a missing file and
    // what ImageLoader::open_io and the loader throw. The file is closed
    // before an exception leaves.
    void load_file(const std::string &name);
    // Decodes the stream from its position 0; the stream stays the caller's.
    void load_io(IO::Seekable &io);
    // Decodes through a loader the caller opened. After a failure the image
    // holds what the loader had decoded so far.
    void load(ImageLoader &loader);

    PixelFormat get_format() const { return data.fmt; }
    std::uint32_t get_width() const { return data.width; }
    std::uint32_t get_height() const { return data.height; }
    std::uint32_t get_stride() const { return data.stride; }
    // The first byte of the bottom row, or null.
    const std::uint8_t *get_pixels() const { return data.pixels.get(); }

private:
    Data data;
};

} // namespace Orv::Graphics
