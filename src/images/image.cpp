/*
 * Deep-copies images and decodes them through a loader, which fills the Data in place.
 */
#include "images/image.h"

#include "images/image_loader.h"

#include <algorithm>

namespace Orv::Graphics {

Image::Image(const Image &other)
{
    *this = other;
}

Image &Image::operator=(const Image &other)
{
    // Without this check, the reset below would free the very block that is about to be copied.
    if (this == &other)
        return *this;
    data.pixels.reset();
    data.fmt = other.data.fmt;
    data.width = other.data.width;
    data.height = other.data.height;
    data.stride = other.data.stride;
    if (other.data.pixels) {
        // The size is stride times height, in size_t. Stride 12 with height 2 copies 24 bytes,
        // padding included.
        const std::size_t size = std::size_t(data.stride) * data.height;
        data.pixels.reset(new std::uint8_t[size]);
        std::copy_n(other.data.pixels.get(), size, data.pixels.get());
    }
    return *this;
}

void Image::load_file(const std::string &name)
{
    load(*ImageLoader::open_file(name));
}

void Image::load_io(IO::Seekable &io)
{
    load(*ImageLoader::open_io(io));
}

void Image::load(ImageLoader &loader)
{
    // A second load must not leave the first block behind, nor sizes that
    // belong to it.
    data = Data();
    loader.load(data);
}

} // namespace Orv::Graphics
