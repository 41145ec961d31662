/*
 * Builds small PNG files in memory with the png_fixture helpers and checks the PNG loader against
 * them. Each 8-bit colour type must map to its format with unpadded rows and the bytes as stored;
 * other depths must be refused, and interlaced files must decode like plain ones. CRC damage,
 * truncation and stream exceptions must each surface as the expected error. A loader given a
 * stream already positioned after the signature must decode normally. pattern and bottom_up
 * produce the input rows and the block the loader must return for them.
 */
#include "image_testing.h"
#include "images/png_loader.h"
#include "png_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::Graphics;
using OrvTest::block;
using OrvTest::decode;
using OrvTest::outcome;
using OrvTest::png_chunk;
using OrvTest::png_file;
using OrvTest::PngPicture;

// Rows of width × bytes_per_pixel distinct bytes, top row first.
std::vector<std::string> pattern(unsigned width, unsigned height, unsigned bytes_per_pixel)
{
    std::vector<std::string> rows;
    for (unsigned y = 0; y < height; ++y) {
        std::string row;
        for (unsigned i = 0; i < width * bytes_per_pixel; ++i)
            row += static_cast<char>(y * 31 + i * 7 + 1);
        rows.push_back(row);
    }
    return rows;
}

// Reverses the row order, because the loader's block holds the bottom row first.
std::string bottom_up(const std::vector<std::string> &rows)
{
    std::string text;
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        text += *row;
    return text;
}

// A palette of 16 three-byte entries, every byte 0x40, added as the extra chunk whenever colour
// type 3 is built.
const std::string plte = png_chunk("PLTE", std::string(3 * 16, '\x40'));

TEST(PngLoader, ColourTypesOfEightBits)
{
    struct Case {
        int color_type;
        unsigned bytes_per_pixel;
        const char *expected;
    };
    const Case cases[] = {
        {0, 1, "LUMINANCE 3x2 stride 3"},
        {2, 3, "RGB 3x2 stride 9"},
        {3, 1, "COLOR_INDEX 3x2 stride 3"},
        {4, 2, "LUMINANCE_ALPHA 3x2 stride 6"},
        {6, 4, "RGBA 3x2 stride 12"},
    };
    for (const Case &c: cases) {
        // depth keeps its default of 8 and the palette is added only for colour type 3; rows hold
        // width × bytes_per_pixel bytes, for example 12 per row for RGBA.
        PngPicture p{.width = 3, .height = 2, .color_type = c.color_type, .rows = pattern(3, 2, c.bytes_per_pixel),
                     .extra = c.color_type == 3 ? plte : "", .interlaced = false};
        const std::string file = png_file(p, c.bytes_per_pixel);
        EXPECT_EQ(outcome(file), c.expected) << c.color_type;
        // The palette is dropped: the block holds the indices as stored.
        EXPECT_EQ(block(decode(file)), bottom_up(p.rows)) << c.color_type;
    }
}

TEST(PngLoader, OtherDepthsAreRefused)
{
    struct Case {
        int depth;
        int color_type;
        unsigned row_bytes;
    };
    // row_bytes is the packed row length for width 3: 16-bit grey 3 × 2 = 6, 16-bit RGB 3 × 6 =
    // 18, 4-bit palette 12 bits rounded up to 2 bytes, and 1 or 2 bits per pixel fit in 1 byte.
    const Case cases[] = {{16, 0, 6}, {16, 2, 18}, {4, 3, 2}, {1, 0, 1}, {2, 0, 1}};
    for (const Case &c: cases) {
        // pattern with one byte per "pixel" yields rows of exactly row_bytes bytes. png_file's
        // default of one byte per pixel only matters when interlacing, which is off here.
        PngPicture p{.width = 3, .height = 2, .depth = c.depth, .color_type = c.color_type,
                     .rows = pattern(c.row_bytes, 2, 1), .extra = c.color_type == 3 ? plte : "",
                     .interlaced = false};
        EXPECT_EQ(outcome(png_file(p)), "unsupported: depth!=8") << c.depth << ' ' << c.color_type;
    }
}

TEST(PngLoader, InterlacedDecodesLikePlain)
{
    // Small sizes leave some of the seven passes without rows or columns.
    const unsigned sizes[][2] = {{1, 1}, {1, 9}, {3, 2}, {5, 7}, {9, 9}, {17, 3}};
    for (const auto &size: sizes) {
        for (const unsigned bpp: {1u, 3u}) {
            // One byte per pixel is built as grey (colour type 0), three as RGB (colour type 2).
            PngPicture p{.width = size[0], .height = size[1], .color_type = bpp == 1 ? 0 : 2,
                         .rows = pattern(size[0], size[1], bpp), .extra = "", .interlaced = false};
            const std::string plain = png_file(p, bpp);
            p.interlaced = true;
            const std::string interlaced = png_file(p, bpp);
            // The interlace flag in IHDR differs even when the scan data happen to be identical,
            // as for 1×1, so the two files must differ.
            ASSERT_NE(plain, interlaced);
            EXPECT_EQ(block(decode(interlaced)), block(decode(plain))) << size[0] << 'x' << size[1];
            // Besides matching each other, the plain decode must equal the input rows reversed.
            EXPECT_EQ(block(decode(plain)), bottom_up(p.rows));
        }
    }
}

PngPicture grey_picture()
{
    return {.width = 4, .height = 3, .color_type = 0, .rows = pattern(4, 3, 1), .extra = "", .interlaced = false};
}

TEST(PngLoader, LibraryErrorsAreBadImageData)
{
    const std::string file = png_file(grey_picture());
    const std::size_t idat = file.find("IDAT");
    // The IDAT length fits in its last length byte, the one before the type, for this tiny
    // picture. The type's 4 bytes plus that length give the offset of the CRC's first byte.
    const std::size_t idat_crc = idat + 4 + static_cast<unsigned char>(file[idat - 1]);
    struct Case {
        const char *name;
        std::size_t flip;
        const char *expected;
    };
    // Offset 16 is the first IHDR data byte (8 signature + 4 length + 4 type); changing it breaks
    // that chunk's CRC. The last byte of the file belongs to IEND's CRC.
    const Case cases[] = {
        {"header CRC", 16, "bad: IHDR: CRC error"},
        {"data CRC", idat_crc, "bad: IDAT: CRC error"},
        {"end CRC", file.size() - 1, "bad: IEND: CRC error"},
    };
    for (const Case &c: cases) {
        std::string broken = file;
        // XOR with 0x20 always changes exactly one bit.
        broken[c.flip] ^= 0x20;
        EXPECT_EQ(outcome(broken), c.expected) << c.name;
    }
    // Missing only the last CRC byte, or having nothing after the signature, are both reported as
    // a premature end.
    EXPECT_EQ(outcome(file.substr(0, file.size() - 1)), "bad: premature end of file");
    EXPECT_EQ(outcome(file.substr(0, 8)), "bad: premature end of file");
}

TEST(PngLoader, EveryCutOfTheFileIsRefused)
{
    const std::string file = png_file(grey_picture());
    // Lengths run from the 8-byte signature alone up to one byte short of the full file; shorter
    // cuts are not tried here.
    for (std::size_t size = 8; size < file.size(); ++size) {
        const std::string result = outcome(file.substr(0, size));
        EXPECT_EQ(result.substr(0, 5), "bad: ") << size << ": " << result;
    }
}

TEST(PngLoader, ShortReadsAreNoEnd)
{
    const PngPicture p = grey_picture();
    // Reads of 1, 3 and 7 bytes split chunk headers, lengths and CRCs at every kind of boundary.
    for (unsigned piece: {1u, 3u, 7u}) {
        OrvTest::TestStream io(png_file(p), piece);
        Image image;
        image.load_io(io);
        EXPECT_EQ(block(image), bottom_up(p.rows)) << piece;
    }
}

TEST(PngLoader, StreamErrorsPassThroughTheLibrary)
{
    const std::string file = png_file(grey_picture());
    // Unlike the JPEG test, at runs to file.size() itself, so even the read of the last byte
    // throws, and the load must still report "disk gone".
    for (std::size_t at = 9; at <= file.size(); ++at) {
        OrvTest::TestStream io(file, ~0u, at);
        Image image;
        EXPECT_EQ(OrvTest::thrown_text([&] { image.load_io(io); }), "disk gone") << at;
    }
}

TEST(PngLoader, ConsumedSignatureBytes)
{
    const PngPicture p = grey_picture();
    const std::string file = png_file(p);
    Orv::IO::Memory io(file.data(), static_cast<unsigned>(file.size()));
    // The 8 signature bytes are skipped by hand, and the constructor is told that 8 bytes were
    // already consumed.
    io.seek(8, Orv::IO::S_SET);
    PngLoader loader(io, 8);
    Image image;
    image.load(loader);
    EXPECT_EQ(block(image), bottom_up(p.rows));

    // A count of 9 is more than the signature's eight bytes. Construction must fail with
    // std::invalid_argument whose text names the constructor.
    EXPECT_EQ(OrvTest::thrown_text([&] { PngLoader(io, 9); }), "PngLoader::PngLoader");
    EXPECT_THROW(PngLoader(io, 9), std::invalid_argument);
}

} // namespace
