/*
 * Tests BmpLoader against files built by Bmp, which writes the file header and DIB header
 * little-endian, then filler, palette bytes and the given rows. Cases compare outcome's one-line
 * result for accepted formats, rejections and size overflows. Further tests check row order and
 * padding, truncation at every length, short reads, stream errors, and loaders started after part
 * of the header was already read.
 */
#include "image_testing.h"
#include "images/bmp_loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::Graphics;
using OrvTest::block;
using OrvTest::decode;
using OrvTest::outcome;
using OrvTest::thrown_text;

std::string le32(std::uint32_t v)
{
    // The lowest byte goes first: 0x12345678 becomes the bytes 0x78, 0x56, 0x34, 0x12.
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

std::string le16(unsigned v)
{
    return {char(v), char(v >> 8)};
}

// A bitmap as stored: headers, a palette of 4-byte entries, then the rows
// as given. Set up by chained setters.
class Bmp {
public:
    Bmp &width(std::int32_t v) { return w = v, *this; }
    Bmp &height(std::int32_t v) { return h = v, *this; }
    Bmp &bits(unsigned v) { return bpp = v, *this; }
    Bmp &header_size(unsigned v) { return header = v, *this; }
    Bmp &planes(unsigned v) { return plane_count = v, *this; }
    Bmp &compression(unsigned v) { return compress = v, *this; }
    Bmp &palette(unsigned v) { return colours = v, *this; }
    Bmp &file_size(std::uint32_t v) { return size = v, *this; }
    // Where the rows start; by default right after headers and palette.
    Bmp &offset(std::uint32_t v) { return start = v, *this; }
    Bmp &rows(const std::string &v) { return data = v, *this; }

    std::string file() const
    {
        // The six fields take 20 bytes. The resize pads them with filler up to the header size or
        // cuts them: header 12 keeps only size, width and height.
        std::string dib = le32(header) + le32(std::uint32_t(w)) + le32(std::uint32_t(h)) + le16(plane_count) +
                          le16(bpp) + le32(compress);
        dib.resize(std::max<std::size_t>(header, 12), '\x55');
        // The default offset for a 40-byte header with 256 colours is 14 + 40 + 1024 = 1078.
        const std::uint32_t at = start ? start : 14 + header + colours * 4;
        return "BM" + le32(size) + le32(0) + le32(at) + dib + std::string(colours * 4, '\x77') + data;
    }

private:
    // The defaults give a 3x2 24-bit image, whose 9-byte rows pad to a stride of 12.
    std::int32_t w = 3;
    std::int32_t h = 2;
    unsigned bpp = 24;
    unsigned header = 40;
    unsigned plane_count = 1;
    unsigned compress = 0;
    unsigned colours = 0;
    std::uint32_t size = 0;
    std::uint32_t start = 0;
    std::string data;
};

// Two rows of a 3-pixel BGR picture, each padded to 12 bytes: the padding
// bytes are kept as they are in the file.
const std::string bottom_row = "\x01\x02\x03\x04\x05\x06\x07\x08\x09PAD";
const std::string top_row = "\x11\x12\x13\x14\x15\x16\x17\x18\x19pad";

TEST(BmpLoader, Outcomes)
{
    struct Case {
        const char *name;
        Bmp bmp;
        const char *expected;
    };
    // row8 is 3 index bytes padded to 4. row32 is longer than the 12-byte stride, and the extra
    // bytes are not checked.
    const std::string row32(16, 'x'), row8(4, 'i');
    const Case cases[] = {
        {"24-bit", Bmp().rows(bottom_row + top_row), "BGR 3x2 stride 12"},
        {"32-bit", Bmp().bits(32).rows(row32 + row32), "BGRX 3x2 stride 12"},
        {"8-bit", Bmp().bits(8).palette(256).rows(row8 + row8), "COLOR_INDEX 3x2 stride 4"},
        {"124-byte header", Bmp().header_size(124).rows(bottom_row + top_row), "BGR 3x2 stride 12"},
        {"longer header", Bmp().header_size(200).rows(bottom_row + top_row), "BGR 3x2 stride 12"},
        {"any file size", Bmp().file_size(0xDEADBEEF).rows(bottom_row + top_row), "BGR 3x2 stride 12"},
        {"no rows", Bmp().height(0), "BGR 3x0 stride 12"},
        {"12-byte header", Bmp().header_size(12), "bad: DIB header too short (very old bmp file?)"},
        {"39-byte header", Bmp().header_size(39), "bad: DIB header too short (very old bmp file?)"},
        {"2 planes", Bmp().planes(2), "bad: color_planes!=1"},
        {"RLE8", Bmp().bits(8).compression(1), "unsupported: compression not supported"},
        {"bit fields", Bmp().bits(32).compression(3), "unsupported: compression not supported"},
        {"16-bit", Bmp().bits(16), "unsupported: bits per pixel value not supported"},
        {"4-bit", Bmp().bits(4), "unsupported: bits per pixel value not supported"},
        {"1-bit", Bmp().bits(1), "unsupported: bits per pixel value not supported"},
        {"rows cut short", Bmp().rows(bottom_row + "\x11"), "bad: premature end of file"},
        {"offset into the header", Bmp().offset(20).rows(bottom_row + top_row), "bad: premature end of file"},
        {"offset past the end", Bmp().offset(1000).rows(bottom_row + top_row), "bad: premature end of file"},
        {"negative width", Bmp().width(-3), "unsupported: negative width"},
        // 2^31 - 1 pixels of 4 bytes: the stride alone passes 32 bits.
        {"stride too large", Bmp().width(0x7FFFFFFF).bits(32), "unsupported: image too large"},
        // Each number fits, the block (65536 × 65536 × 4) does not.
        {"block too large", Bmp().width(0x10000).height(0x10000).bits(32), "unsupported: image too large"},
        {"most negative height", Bmp().height(INT32_MIN).bits(32), "unsupported: image too large"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(outcome(c.bmp.file()), c.expected) << c.name;
}

TEST(BmpLoader, RowsKeepTheirPaddingBottomRowFirst)
{
    // The block is the file's rows verbatim: bottom row first, padding included.
    const Image image = decode(Bmp().rows(bottom_row + top_row).file());
    EXPECT_EQ(image.get_stride(), 12u);
    EXPECT_EQ(block(image), bottom_row + top_row);
}

TEST(BmpLoader, NegativeHeightGivesTheSameBlock)
{
    // A negative height stores the top row first, and the loader reorders so that both give the
    // same bottom-first block.
    const Image up = decode(Bmp().height(2).rows(bottom_row + top_row).file());
    const Image down = decode(Bmp().height(-2).rows(top_row + bottom_row).file());
    EXPECT_EQ(down.get_height(), 2u);
    EXPECT_EQ(block(down), block(up));
}

TEST(BmpLoader, PaletteIsSkipped)
{
    // Five 1-byte pixels pad to 8 bytes. The 1024 palette bytes are skipped, so the block holds
    // only the indices.
    const std::string indices("\0\1\2\3\xff\0\0\0", 8);
    const Image image = decode(Bmp().width(5).height(1).bits(8).palette(256).rows(indices).file());
    EXPECT_EQ(image.get_format(), COLOR_INDEX);
    EXPECT_EQ(block(image), indices);
}

TEST(BmpLoader, EveryCutOfTheFileIsPrematureEnd)
{
    const std::string file = Bmp().header_size(124).palette(3).rows(bottom_row + top_row).file();
    // Every prefix from 2 bytes on keeps the signature and is reported as premature end, whether
    // it cuts the headers, the palette or the rows.
    for (std::size_t size = 2; size < file.size(); ++size)
        EXPECT_EQ(outcome(file.substr(0, size)), "bad: premature end of file") << size;
}

TEST(BmpLoader, ShortReadsAreNoEnd)
{
    const std::string file = Bmp().palette(300).rows(bottom_row + top_row).file();
    // Pieces of 1, 5 and 1000 bytes must all give the full rows after a 1200-byte palette.
    for (unsigned piece: {1u, 5u, 1000u}) {
        OrvTest::TestStream io(file, piece);
        Image image;
        image.load_io(io);
        EXPECT_EQ(block(image), bottom_row + top_row) << piece;
    }
}

TEST(BmpLoader, StreamErrorsPassThrough)
{
    OrvTest::TestStream io(Bmp().rows(bottom_row + top_row).file(), ~0u, 60);
    Image image;
    // The stream's own exception text reaches the caller unchanged.
    EXPECT_EQ(thrown_text([&] { image.load_io(io); }), "disk gone");
}

TEST(BmpLoader, ConsumedSignatureBytesAreNotLookedAt)
{
    std::string file = Bmp().rows(bottom_row + top_row).file();
    {
        Orv::IO::Memory io(file.data(), static_cast<unsigned>(file.size()));
        io.seek(2, Orv::IO::S_SET);
        // The second argument counts bytes already consumed. Here the stream is past the
        // signature, and the loader still reads the rest.
        BmpLoader loader(io, 2);
        Image image;
        image.load(loader);
        EXPECT_EQ(block(image), bottom_row + top_row);
    }
    file[1] = 'A';
    {
        Orv::IO::Memory io(file.data(), static_cast<unsigned>(file.size()));
        BmpLoader loader(io);
        Image image;
        EXPECT_EQ(thrown_text([&] { image.load(loader); }), "bitmap header mismatch");
    }
    {
        Orv::IO::Memory io(file.data(), static_cast<unsigned>(file.size()));
        io.seek(10, Orv::IO::S_SET);
        // Ten consumed bytes end just before the pixel offset, which file() writes at bytes 10 to
        // 13, so the corrupt signature byte is never read.
        BmpLoader loader(io, 10);
        Image image;
        image.load(loader);
        EXPECT_EQ(image.get_width(), 3u);
    }
    Orv::IO::Memory io(file.data(), static_cast<unsigned>(file.size()));
    // 11, which begins inside the pixel offset field, is rejected with invalid_argument.
    EXPECT_EQ(thrown_text([&] { BmpLoader(io, 11); }), "BmpLoader::BmpLoader");
    EXPECT_THROW(BmpLoader(io, 11), std::invalid_argument);
}

} // namespace
