/*
 * Checks each file of the PNG, BMP and JPEG test-data folders against a table of expected outcome
 * texts, then checks that files holding the same picture decode to identical pixel blocks.
 * files_in lists a folder's files recursively and sorted. walk compares each file's file_outcome
 * text with its row, such as "RGB 127x64 stride 384" or an error prefixed with "bad:" or
 * "unsupported:", and reports files without a row and rows without a file. expect_same_block
 * decodes a group and compares every block with the first. The PNG table is mostly derived from
 * the suite's file names and header bytes, the BMP and JPEG tables are written out, and a last
 * test requires randomly damaged in-memory copies to end in a picture or one of the loaders' two
 * error kinds.
 */
#include "image_testing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Orv::Graphics;
using OrvTest::block;
using OrvTest::file_outcome;
using OrvTest::read_file;
using OrvTest::testdata;

// The files of a folder (and of its subfolders, as "sub/name"), sorted.
std::vector<std::string> files_in(const std::string &folder)
{
    std::vector<std::string> names;
    // testdata turns the folder into a path under the test-data directory; names are later made
    // relative to this root, so subfolders show up in them.
    const std::filesystem::path root = testdata(folder);
    // The directory iterator's order is unspecified, hence the sort below.
    for (const auto &entry: std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            names.push_back(std::filesystem::relative(entry.path(), root).string());
    // A fixed order makes the per-file failures of walk and the twin loop of the PNG test appear
    // in the same sequence on every run.
    std::sort(names.begin(), names.end());
    return names;
}

// Walks the folder: every file must be in the table and come out as the
// table says, and every row of the table must name a file.
void walk(const std::string &folder, const std::map<std::string, std::string> &expected)
{
    // Holds the names found both on disk and in the table, for the second pass that looks for rows
    // whose file is absent.
    std::set<std::string> seen;
    for (const std::string &name: files_in(folder)) {
        const auto row = expected.find(name);
        if (row == expected.end()) {
            // The failure message carries the file's actual outcome, so the missing row can be
            // written from it.
            ADD_FAILURE() << name << " is not in the table: " << file_outcome(testdata(folder + "/" + name));
            // An unlisted file has nothing to compare against, so it is neither compared nor
            // marked as seen.
            continue;
        }
        seen.insert(name);
        // The whole text must match: the format, both sizes and the stride, or the full error
        // message.
        EXPECT_EQ(file_outcome(testdata(folder + "/" + name)), row->second) << name;
    }
    // A row whose file is not on disk was never inserted into seen, so count returns 0 and the row
    // is reported as missing.
    for (const auto &[name, result]: expected)
        EXPECT_TRUE(seen.count(name)) << name << " is missing";
}

// Files of one folder that hold the same picture and must decode to the same
// block.
void expect_same_block(const std::string &folder, const std::vector<std::string> &names)
{
    // names must not be empty, because front is read. load_file throws on a file that fails to
    // decode, and gtest then reports the exception for the test.
    Image first;
    first.load_file(testdata(folder + "/" + names.front()));
    // The loop also covers names.front() itself, so the first file is decoded twice and must give
    // the same block both times.
    for (const std::string &name: names) {
        Image image;
        image.load_file(testdata(folder + "/" + name));
        // block spans stride × height bytes, so a difference in row padding or in the number of
        // rows also counts as a mismatch.
        EXPECT_TRUE(block(image) == block(first)) << name << " differs from " << names.front();
    }
}

// Reads four bytes at offset at as one big-endian number; the caller must ensure at + 3 is inside
// bytes.
std::uint32_t be32_at(const std::string &bytes, std::size_t at)
{
    // Each char goes through unsigned char first, so a byte such as 0xC0 contributes 192 rather
    // than a sign-extended negative value that would set the high bits.
    return std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8 | static_cast<unsigned char>(bytes[at + 3]);
}

// The suite's names tell colour type and depth ("basn2c08": not interlaced,
// colour type 2, 8 bits); the size stands in the header. Files starting with
// x are broken on purpose and listed one by one.
TEST(Conformance, PngSuite)
{
    // Only the broken x files are listed by hand; the loop below adds a row for every other file
    // in the folder.
    std::map<std::string, std::string> expected = {
        {"xc1n0g08.png", "bad: Invalid IHDR data"},
        {"xc9n2c08.png", "bad: Invalid IHDR data"},
        {"xcrn0g04.png", "unsupported: 89 50 4E 47 0D 0D 1A 0D"},
        // Depth 1 is refused before the broken data is reached.
        {"xcsn0g01.png", "unsupported: depth!=8"},
        {"xd0n2c08.png", "bad: Invalid IHDR data"},
        {"xd3n2c08.png", "bad: Invalid IHDR data"},
        {"xd9n2c08.png", "bad: Invalid IHDR data"},
        {"xdtn0g01.png", "bad: IEND: out of place"},
        {"xhdn0g08.png", "bad: IHDR: CRC error"},
        {"xlfn0g04.png", "unsupported: 89 50 4E 47 0A 0A 1A 0A"},
        {"xs1n0g01.png", "unsupported: 09 50 4E 47 0D 0A 1A 0A"},
        {"xs2n0g01.png", "unsupported: 89 51 4E 47 0D 0A 1A 0A"},
        {"xs4n0g01.png", "unsupported: 89 50 4E 67 0D 0A 1A 0A"},
        {"xs7n0g01.png", "unsupported: 89 50 4E 47 0D 0A 20 0A"},
    };
    // Maps the colour-type digit at name[4] to the expected format name and its bytes per pixel at
    // depth 8; for example '4' gives LUMINANCE_ALPHA and 2.
    const std::map<char, std::pair<std::string, unsigned>> formats = {
        {'0', {"LUMINANCE", 1}}, {'2', {"RGB", 3}}, {'3', {"COLOR_INDEX", 1}},
        {'4', {"LUMINANCE_ALPHA", 2}}, {'6', {"RGBA", 4}},
    };
    for (const std::string &name: files_in("pngsuite/png")) {
        // x files already have their rows. If one were missing from the table, walk would report
        // it as not in the table.
        if (name[0] == 'x')
            continue;
        // Characters 6 and 7 hold the depth: "basn0g16.png" gives "16", so that file is expected
        // to be refused.
        if (name.substr(6, 2) != "08") {
            expected[name] = "unsupported: depth!=8";
            continue;
        }
        // The first 24 bytes are the 8-byte signature, the IHDR length and type (4 bytes each),
        // then width at offset 16 and height at offset 20.
        const std::string head = read_file(testdata("pngsuite/png/" + name)).substr(0, 24);
        // at throws std::out_of_range for a colour digit that is not in the map, so an unexpected
        // file name fails the test.
        const auto &[fmt, channels] = formats.at(name[4]);
        const std::uint32_t width = be32_at(head, 16), height = be32_at(head, 20);
        // The expected stride is width × channels with no padding; a 32-pixel-wide RGB file gives
        // "RGB 32x32 stride 96".
        expected[name] = fmt + ' ' + std::to_string(width) + 'x' + std::to_string(height) + " stride " +
                         std::to_string(width * channels);
    }
    walk("pngsuite/png", expected);

    // Interlaced files and their plain twins hold the same pictures.
    for (const std::string &name: files_in("pngsuite/png")) {
        // The twin swaps the interlace letter at index 3 for 'n': "basi2c08.png" becomes
        // "basn2c08.png".
        std::string twin = name;
        twin[3] = 'n';
        // The check on name[3] comes first, so .at is only reached for interlaced names, and those
        // always have a row. Refused depths are skipped because load_file would throw, and so are
        // files that have no plain twin.
        if (name[3] != 'i' || expected.at(name).starts_with("unsupported") || !expected.count(twin))
            continue;
        expect_same_block("pngsuite/png", {name, twin});
    }
}

// The table also covers the suite's text, checksum and HTML files, so every file in the folder
// must fail in a known way, not only the images.
TEST(Conformance, BmpSuite)
{
    walk("bmpsuite", {
        {"COPYING.txt", "unsupported: 20 20 20 20 20 20 20 20"},
        {"checksums", "unsupported: 36 65 37 65 35 39 32 64"},
        {"html/bmpsuite.html", "unsupported: 3C 21 44 4F 43 54 59 50"},
        // "BMP Suite ...": the two magic bytes are all that is looked at.
        {"readme.txt", "bad: color_planes!=1"},
        {"b/badbitcount.bmp", "unsupported: bits per pixel value not supported"},
        {"b/badbitssize.bmp", "unsupported: bits per pixel value not supported"},
        {"b/baddens1.bmp", "unsupported: bits per pixel value not supported"},
        {"b/baddens2.bmp", "unsupported: bits per pixel value not supported"},
        {"b/badfilesize.bmp", "unsupported: bits per pixel value not supported"},
        {"b/badheadersize.bmp", "unsupported: bits per pixel value not supported"},
        {"b/badpalettesize.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"b/badplanes.bmp", "bad: color_planes!=1"},
        {"b/badrle.bmp", "unsupported: compression not supported"},
        {"b/badrle4.bmp", "unsupported: compression not supported"},
        {"b/badrle4bis.bmp", "unsupported: compression not supported"},
        {"b/badrle4ter.bmp", "unsupported: compression not supported"},
        {"b/badrlebis.bmp", "unsupported: compression not supported"},
        {"b/badrleter.bmp", "unsupported: compression not supported"},
        {"b/badwidth.bmp", "unsupported: bits per pixel value not supported"},
        {"b/pal8badindex.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"b/reallybig.bmp", "unsupported: image too large"},
        {"b/rgb16-880.bmp", "unsupported: compression not supported"},
        {"b/rletopdown.bmp", "unsupported: compression not supported"},
        {"b/shortfile.bmp", "unsupported: bits per pixel value not supported"},
        {"g/pal1.bmp", "unsupported: bits per pixel value not supported"},
        {"g/pal1bg.bmp", "unsupported: bits per pixel value not supported"},
        {"g/pal1wb.bmp", "unsupported: bits per pixel value not supported"},
        {"g/pal4.bmp", "unsupported: bits per pixel value not supported"},
        {"g/pal4gs.bmp", "unsupported: bits per pixel value not supported"},
        {"g/pal4rle.bmp", "unsupported: compression not supported"},
        {"g/pal8-0.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"g/pal8.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"g/pal8gs.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"g/pal8nonsquare.bmp", "COLOR_INDEX 127x32 stride 128"},
        {"g/pal8os2.bmp", "bad: DIB header too short (very old bmp file?)"},
        {"g/pal8rle.bmp", "unsupported: compression not supported"},
        {"g/pal8topdown.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"g/pal8v4.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"g/pal8v5.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"g/pal8w124.bmp", "COLOR_INDEX 124x61 stride 124"},
        {"g/pal8w125.bmp", "COLOR_INDEX 125x62 stride 128"},
        {"g/pal8w126.bmp", "COLOR_INDEX 126x63 stride 128"},
        {"g/rgb16-565.bmp", "unsupported: compression not supported"},
        {"g/rgb16-565pal.bmp", "unsupported: compression not supported"},
        {"g/rgb16.bmp", "unsupported: bits per pixel value not supported"},
        {"g/rgb16bfdef.bmp", "unsupported: compression not supported"},
        {"g/rgb24.bmp", "BGR 127x64 stride 384"},
        {"g/rgb24pal.bmp", "BGR 127x64 stride 384"},
        {"g/rgb32.bmp", "BGRX 127x64 stride 508"},
        {"g/rgb32bf.bmp", "unsupported: compression not supported"},
        {"g/rgb32bfdef.bmp", "unsupported: compression not supported"},
        {"q/pal1huffmsb.bmp", "unsupported: compression not supported"},
        {"q/pal1p1.bmp", "unsupported: bits per pixel value not supported"},
        {"q/pal2.bmp", "unsupported: bits per pixel value not supported"},
        {"q/pal2color.bmp", "unsupported: bits per pixel value not supported"},
        {"q/pal4rlecut.bmp", "unsupported: compression not supported"},
        {"q/pal4rletrns.bmp", "unsupported: compression not supported"},
        {"q/pal8offs.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"q/pal8os2-hs.bmp", "bad: DIB header too short (very old bmp file?)"},
        {"q/pal8os2-sz.bmp", "bad: DIB header too short (very old bmp file?)"},
        {"q/pal8os2sp.bmp", "bad: DIB header too short (very old bmp file?)"},
        {"q/pal8os2v2-16.bmp", "bad: DIB header too short (very old bmp file?)"},
        {"q/pal8os2v2-40sz.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"q/pal8os2v2-sz.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"q/pal8os2v2.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"q/pal8oversizepal.bmp", "COLOR_INDEX 127x64 stride 128"},
        {"q/pal8rlecut.bmp", "unsupported: compression not supported"},
        {"q/pal8rletrns.bmp", "unsupported: compression not supported"},
        {"q/rgb16-231.bmp", "unsupported: compression not supported"},
        {"q/rgb16-3103.bmp", "unsupported: compression not supported"},
        {"q/rgb16faketrns.bmp", "unsupported: bits per pixel value not supported"},
        {"q/rgb24jpeg.bmp", "unsupported: compression not supported"},
        {"q/rgb24largepal.bmp", "BGR 127x64 stride 384"},
        {"q/rgb24lprof.bmp", "BGR 127x64 stride 384"},
        {"q/rgb24png.bmp", "unsupported: compression not supported"},
        {"q/rgb24prof.bmp", "BGR 127x64 stride 384"},
        {"q/rgb24prof2.bmp", "BGR 127x64 stride 384"},
        {"q/rgb24rle24.bmp", "unsupported: compression not supported"},
        {"q/rgb32-111110.bmp", "unsupported: compression not supported"},
        {"q/rgb32-7187.bmp", "unsupported: compression not supported"},
        {"q/rgb32-xbgr.bmp", "unsupported: compression not supported"},
        {"q/rgb32fakealpha.bmp", "BGRX 127x64 stride 508"},
        {"q/rgb32h52.bmp", "unsupported: compression not supported"},
        {"q/rgba16-1924.bmp", "unsupported: compression not supported"},
        {"q/rgba16-4444.bmp", "unsupported: compression not supported"},
        {"q/rgba16-5551.bmp", "unsupported: compression not supported"},
        {"q/rgba32-1.bmp", "unsupported: compression not supported"},
        {"q/rgba32-1010102.bmp", "unsupported: compression not supported"},
        {"q/rgba32-2.bmp", "unsupported: compression not supported"},
        {"q/rgba32-61754.bmp", "unsupported: compression not supported"},
        {"q/rgba32-81284.bmp", "unsupported: compression not supported"},
        {"q/rgba32abf.bmp", "unsupported: compression not supported"},
        {"q/rgba32h56.bmp", "unsupported: compression not supported"},
        {"q/rgba64.bmp", "unsupported: bits per pixel value not supported"},
        {"x/ba-bm.bmp", "unsupported: 42 41 28 00 00 00 00 00"},
    });
    // 8-bit palette files with different header versions, pixel offsets, palette sizes and a
    // top-down row order. Requiring equal blocks means a top-down file ends up in the same row
    // order as the bottom-up ones.
    expect_same_block("bmpsuite", {"g/pal8.bmp", "g/pal8-0.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp",
                                   "q/pal8offs.bmp", "q/pal8os2v2.bmp", "q/pal8os2v2-sz.bmp", "q/pal8os2v2-40sz.bmp",
                                   "q/pal8oversizepal.bmp"});
    // 24-bit files that differ only in extra palettes or colour profiles, which must not change
    // the pixels.
    expect_same_block("bmpsuite", {"g/rgb24.bmp", "g/rgb24pal.bmp", "q/rgb24largepal.bmp", "q/rgb24prof.bmp",
                                   "q/rgb24lprof.bmp"});

    // The 32-bit file holds the 24-bit picture with a fourth byte per pixel.
    Image rgb24, rgb32;
    rgb24.load_file(testdata("bmpsuite/g/rgb24.bmp"));
    rgb32.load_file(testdata("bmpsuite/g/rgb32.bmp"));
    // Rebuilt to the 24-bit layout: for width 127, rgb24's stride is 384 (381 pixel bytes rounded
    // up to a multiple of 4), while rgb32's is 127 × 4 = 508.
    std::string stripped;
    for (std::uint32_t row = 0; row < rgb32.get_height(); ++row) {
        // Takes the first three of each pixel's four bytes, starting from the same row offset in
        // the 32-bit block.
        for (std::uint32_t x = 0; x < rgb32.get_width(); ++x)
            stripped.append(reinterpret_cast<const char *>(rgb32.get_pixels()) + row * rgb32.get_stride() + x * 4, 3);
        // Pads each row with zeros as rgb24 does: 384 − 127 × 3 = 3 bytes, so the comparison also
        // requires the decoder's padding bytes to be zero.
        stripped.append(rgb24.get_stride() - rgb24.get_width() * 3, '\0');
    }
    // Both blocks keep the decoder's row order, so rows are compared one for one.
    EXPECT_TRUE(stripped == block(rgb24));
}

TEST(Conformance, JpegFiles)
{
    // Among the rows, a file cut at 3000 bytes still decodes at full size, while files cut in the
    // header, CMYK files and 12-bit files are refused as bad data.
    walk("jpeg", {
        {"generated/1x1.jpg", "RGB 1x1 stride 3"},
        {"generated/arithmetic.jpg", "RGB 227x149 stride 681"},
        {"generated/baseline-420.jpg", "RGB 227x149 stride 681"},
        {"generated/baseline-422.jpg", "RGB 227x149 stride 681"},
        {"generated/baseline-440.jpg", "RGB 227x149 stride 681"},
        {"generated/baseline-444.jpg", "RGB 227x149 stride 681"},
        {"generated/cmyk.jpg", "bad: Unsupported color conversion request"},
        {"generated/corrupt-after-soi.jpg", "bad: Quantization table 0x00 was not defined"},
        {"generated/grey.jpg", "RGB 227x149 stride 681"},
        {"generated/odd-17x13-420.jpg", "RGB 17x13 stride 51"},
        {"generated/optimized-huffman.jpg", "RGB 227x149 stride 681"},
        {"generated/progressive.jpg", "RGB 227x149 stride 681"},
        {"generated/restart-every-row.jpg", "RGB 227x149 stride 681"},
        {"generated/truncated-3000-bytes.jpg", "RGB 227x149 stride 681"},
        {"generated/truncated-in-header.jpg", "bad: Invalid JPEG file structure: missing SOS marker"},
        {"generated/width3-height5.jpg", "RGB 3x5 stride 9"},
        {"upstream/LICENSE.md", "unsupported: 6C 69 62 6A 70 65 67 2D"},
        {"upstream/LICENSE.txt", "unsupported: 74 65 73 74 31 2E 69 63"},
        {"upstream/README.ijg", "unsupported: 6C 69 62 6A 70 65 67 2D"},
        {"upstream/monkey12.jpg", "bad: Unsupported JPEG data precision 12"},
        {"upstream/testimgari.jpg", "RGB 227x149 stride 681"},
        {"upstream/testimgint.jpg", "RGB 227x149 stride 681"},
        {"upstream/testorig.jpg", "RGB 227x149 stride 681"},
        {"upstream/testorig.ppm", "unsupported: 50 36 0A 32 32 37 20 31"},
    });
    // Progressive, restart markers, optimised tables and arithmetic coding
    // change how the same coefficients are stored, not the picture.
    expect_same_block("jpeg/generated", {"baseline-420.jpg", "progressive.jpg", "restart-every-row.jpg",
                                         "optimized-huffman.jpg", "arithmetic.jpg"});
    // Within the upstream set, the Huffman-coded and arithmetic-coded files must agree exactly.
    expect_same_block("jpeg/upstream", {"testimgint.jpg", "testimgari.jpg"});
}

// Copies of good files with a few bytes changed: each decodes or is refused
// with the loaders' own errors.
TEST(Conformance, CorruptedCopies)
{
    // A fixed seed produces the same damaged copies on every run, so the copy number in a failure
    // message identifies the exact copy.
    std::mt19937 random(12345);
    for (const char *name: {"pngsuite/png/basi2c08.png", "bmpsuite/g/pal8.bmp", "jpeg/generated/progressive.jpg",
                            "jpeg/generated/baseline-420.jpg"}) {
        const std::string good = read_file(testdata(name));
        // 150 copies per file, each with 4 random byte writes, giving 600 decodes per source file.
        for (int copy = 0; copy < 150; ++copy) {
            std::string bad = good;
            for (int n = 0; n < 4; ++n)
                bad[3 + random() % (bad.size() - 3)] = static_cast<char>(random());
            const std::string result = OrvTest::outcome(bad);
            // "other: " means some std::exception outside bad_image_data and
            // unsupported_image_format escaped; any decoded picture or either of those two errors
            // passes.
            EXPECT_FALSE(result.starts_with("other: ")) << name << ' ' << copy << ": " << result;
        }
    }
}

} // namespace
