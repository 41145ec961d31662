#pragma once
// What the image targets do with one input: decode it from memory through
// the loader registry, as Image::load_io does for any stream. A loader may
// refuse only with unsupported_image_format or bad_image_data; a decoded
// image must describe its own block. Each format has a target of its own;
// inputs that lose the format's signature belong to another target and are
// left out.

#include "images/exceptions.h"
#include "images/image.h"
#include "invariant.h"
#include "io/memory.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace OrvFuzz {

inline void decode_image(const std::uint8_t *data, std::size_t size)
{
    Orv::IO::Memory io(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    Orv::Graphics::Image image;
    try {
        image.load_io(io);
    } catch (const Orv::Graphics::unsupported_image_format &) {
        return;
    } catch (const Orv::Graphics::bad_image_data &) {
        return;
    }
    const std::uint64_t bytes = std::uint64_t(image.get_stride()) * image.get_height();
    if (image.get_stride() < image.get_width() || (bytes != 0 && !image.get_pixels()))
        broken("image block");
    // Copies take a block of their own.
    const Orv::Graphics::Image copy = image;
    if (bytes != 0 && copy.get_pixels() == image.get_pixels())
        broken("copy shares the block");
}

template<class Loader>
int decode_format(const std::uint8_t *data, std::size_t size)
{
    const std::size_t n = size < Loader::signature_size ? size : Loader::signature_size;
    if (!Loader::detect(std::string(reinterpret_cast<const char *>(data), n)))
        return -1;
    decode_image(data, size);
    return 0;
}

} // namespace OrvFuzz
