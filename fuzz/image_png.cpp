// PNG pictures, decoded through the image-loader registry. libpng drops a
// critical chunk whose checksum is wrong, so most mutations would end
// there: the mutator puts the checksums right again, all but one time in
// eight.

#include "image_driver.h"
#include "images/png_loader.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t max_size);

namespace {

std::uint32_t be32(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Chunks follow the 8-byte signature: length, type, data, CRC of type and
// data. Stops at the first chunk that does not fit.
void fix_checksums(std::uint8_t *data, std::size_t size)
{
    std::size_t at = 8;
    while (size - at >= 12) {
        const std::uint32_t length = be32(data + at);
        if (length > size - at - 12)
            return;
        const uLong crc = crc32(crc32(0, nullptr, 0), data + at + 4, length + 4);
        std::uint8_t *p = data + at + 8 + length;
        p[0] = static_cast<std::uint8_t>(crc >> 24);
        p[1] = static_cast<std::uint8_t>(crc >> 16);
        p[2] = static_cast<std::uint8_t>(crc >> 8);
        p[3] = static_cast<std::uint8_t>(crc);
        at += 12 + length;
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t *data, std::size_t size, std::size_t max_size,
                                               unsigned seed)
{
    size = LLVMFuzzerMutate(data, size, max_size);
    if (size >= 8 && seed % 8 != 0)
        fix_checksums(data, size);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return OrvFuzz::decode_format<Orv::Graphics::PngLoader>(data, size);
}
