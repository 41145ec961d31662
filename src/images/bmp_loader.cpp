/*
 * Reads a BMP by walking its file header, then its info header, then any gap before the pixels,
 * and then hands the sizes to allocate before reading each row into place. Multi-byte fields are
 * little-endian and are decoded by u32 and u16 from the header buffers. Every read goes through
 * read_or_fail, so a stream that ends early always ends in bad_image_data. Only the fields up to
 * the bit count and the compression are looked at.
 */
#include "images/bmp_loader.h"

#include "images/exceptions.h"
#include "io/read_fully.h"
#include "io/base.h"

#include <cstdint>
#include <stdexcept>

namespace Orv::Graphics {

namespace {

constexpr unsigned file_header_size = 14;
// Longer headers only add fields this loader ignores.
constexpr unsigned longest_header = 124;
constexpr unsigned shortest_header = 40;

std::uint32_t u32(const unsigned char *p)
{
    return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t u16(const unsigned char *p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void read_or_fail(IO::Base &io, unsigned char *buffer, unsigned size)
{
    if (IO::read_fully(io, reinterpret_cast<char *>(buffer), size) != size)
        throw bad_image_data("premature end of file");
}

} // namespace

bool BmpLoader::detect(const std::string &signature)
{
    return signature.size() >= 2 && signature[0] == 'B' && signature[1] == 'M';
}

BmpLoader::BmpLoader(IO::Base &stream, unsigned k): io(stream), consumed(k)
{
    if (consumed > 10)
        throw std::invalid_argument("BmpLoader::BmpLoader");
}

void BmpLoader::load(Image::Data &data)
{
    unsigned char file_header[file_header_size];
    // The bytes the caller already consumed stay unread in the buffer. The limit of 10 keeps the
    // pixel offset at bytes 10 to 13, which are always among the bytes read here.
    read_or_fail(io, file_header + consumed, file_header_size - consumed);
    if (consumed == 0 && (file_header[0] != 'B' || file_header[1] != 'M'))
        throw bad_image_data("bitmap header mismatch");
    const std::uint32_t pixel_offset = u32(file_header + 10);

    unsigned char header[longest_header];
    read_or_fail(io, header, 12);
    std::uint32_t header_size = u32(header);
    // A longer header is cut to 124 bytes here. Its remaining bytes then count towards the gap
    // below and are skipped along with it.
    if (header_size > longest_header)
        header_size = longest_header;
    else if (header_size < shortest_header)
        throw bad_image_data("DIB header too short (very old bmp file?)");
    read_or_fail(io, header + 12, header_size - 12);

    const std::uint32_t width = u32(header + 4);
    const std::int32_t signed_height = static_cast<std::int32_t>(u32(header + 8));
    // A negative height marks rows stored top-down. Negating in 64 bits keeps -2147483648
    // positive.
    const std::uint64_t height = signed_height < 0 ? -std::int64_t(signed_height) : signed_height;
    if (u16(header + 12) != 1)
        throw bad_image_data("color_planes!=1");
    if (u32(header + 16) != 0)
        throw unsupported_image_format("compression not supported");
    const unsigned bits = u16(header + 14);
    // Rows are padded to whole 32-bit words. For example, 3 pixels of 24 bits give (72 + 31) / 32
    // × 4 = 12 bytes, and 3 pixels of 8 bits give (24 + 31) / 32 × 4 = 4.
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    PixelFormat fmt;
    switch (bits) {
    case 8:
        fmt = COLOR_INDEX;
        break;
    case 24:
        fmt = BGR;
        break;
    case 32:
        fmt = BGRX;
        break;
    default:
        throw unsupported_image_format("bits per pixel value not supported");
    }

    // An offset into the headers wraps round and runs into the end of the
    // data.
    std::uint32_t gap = pixel_offset - file_header_size - header_size;
    unsigned char skipped[1024];
    while (gap > 0) {
        const unsigned piece = gap < sizeof skipped ? gap : sizeof skipped;
        read_or_fail(io, skipped, piece);
        gap -= piece;
    }

    if (static_cast<std::int32_t>(width) < 0)
        throw unsupported_image_format("negative width");
    // bytes_left bounds the block by what the stream still holds, so a forged height fails before
    // anything is allocated.
    allocate(data, fmt, width, height, stride, bytes_left(io));
    // Rows of no width hold no bytes, however many the header counts.
    if (stride == 0)
        return;
    for (std::uint64_t i = 0; i < height; ++i) {
        // The image keeps the bottom row first, as a bottom-up file already does. With height 3, a
        // top-down file's row 0 goes to row 2.
        const std::uint64_t row = signed_height < 0 ? height - 1 - i : i;
        read_or_fail(io, data.pixels.get() + row * stride, static_cast<unsigned>(stride));
    }
}

} // namespace Orv::Graphics
