// Uncompressed Windows bitmaps, decoded through the image-loader registry.

#include "image_driver.h"
#include "images/bmp_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return OrvFuzz::decode_format<Orv::Graphics::BmpLoader>(data, size);
}
