/*
 * Tests JPEG decoding through Image, from memory and from TestStream objects that deliver short
 * reads or throw. The tests cover grey input widened to RGB, unpadded rows, rows stored bottom row
 * first, large application segments that the decoder must skip, truncated data, and stream
 * exceptions that must reach the caller. generated reads a file from the generated test data.
 * with_app_segment builds a variant of the baseline file with an application segment of chosen
 * size inserted after its first two bytes.
 */
#include "image_testing.h"
#include "images/jpeg_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace Orv::Graphics;
using OrvTest::block;
using OrvTest::decode;
using OrvTest::outcome;
using OrvTest::read_file;
using OrvTest::testdata;

std::string generated(const std::string &name)
{
    return read_file(testdata("jpeg/generated/" + name));
}

TEST(JpegLoader, GreyBecomesRgb)
{
    const Image image = decode(generated("grey.jpg"));
    ASSERT_EQ(image.get_format(), RGB);
    const std::string pixels = block(image);
    // The flat check matters because a single-colour picture would pass the grey check trivially.
    bool grey = true, flat = true;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        // Each pixel's three bytes must be equal, since a grey input has one component copied into
        // R, G and B.
        grey &= pixels[i] == pixels[i + 1] && pixels[i] == pixels[i + 2];
        flat &= pixels[i] == pixels[0];
    }
    EXPECT_TRUE(grey);
    EXPECT_FALSE(flat);
}

// Strides are width × 3 exactly: 3 → 9 and 17 → 51, not rounded up to a multiple of 4 as BMP rows
// are.
TEST(JpegLoader, RowsAreNotPadded)
{
    EXPECT_EQ(outcome(generated("width3-height5.jpg")), "RGB 3x5 stride 9");
    EXPECT_EQ(outcome(generated("odd-17x13-420.jpg")), "RGB 17x13 stride 51");
}

// The mean absolute difference of two equally long byte strings.
double mean_difference(const std::string &a, const std::string &b)
{
    double sum = 0;
    // b must be at least as long as a, and a must not be empty, since the sum is divided by its
    // length.
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
    return sum / static_cast<double>(a.size());
}

TEST(JpegLoader, TopScanLineIsTheLastRow)
{
    // The reference picture the JPEG file was compressed from, top row
    // first; the JPEG is lossy, so only close.
    const Image image = decode(read_file(testdata("jpeg/upstream/testorig.jpg")));
    const std::string ppm = read_file(testdata("jpeg/upstream/testorig.ppm"));
    // The decoded image's stride is width × 3, which matches a PPM row, so one stride here is one
    // PPM row.
    const std::size_t stride = image.get_stride(), height = image.get_height();
    // The pixel data forms the file's tail, so taking the last stride × height bytes skips
    // whatever header precedes it.
    const std::string top_first = ppm.substr(ppm.size() - stride * height);
    std::string bottom_first;
    // row-- > 0 visits height − 1 down to 0, so the PPM's rows come out in reverse order.
    for (std::size_t row = height; row-- > 0;)
        bottom_first += top_first.substr(row * stride, stride);
    // Close to the reversed picture (mean difference below 4) and far from the unreversed one
    // (above 20): the block starts with the bottom row.
    EXPECT_LT(mean_difference(block(image), bottom_first), 4.0);
    EXPECT_GT(mean_difference(block(image), top_first), 20.0);
}

// The baseline file with a segment of `size` bytes of application data
// after its start marker.
std::string with_app_segment(std::size_t size)
{
    const std::string baseline = generated("baseline-420.jpg");
    // The 16-bit length counts its own two bytes plus the payload, so size must stay at or below
    // 65533; the test's largest value, 65000, gives 65002.
    const std::size_t length = size + 2;
    std::string segment = "\xFF\xEF";
    // The length is written big-endian: high byte first, then low byte.
    segment += static_cast<char>(length >> 8);
    segment += static_cast<char>(length & 0xFF);
    segment += std::string(size, 'a');
    // The segment goes right after the first two bytes of the baseline file; the rest of the file
    // follows unchanged.
    return baseline.substr(0, 2) + segment + baseline.substr(2);
}

TEST(JpegLoader, SkippedDataIsSoughtOver)
{
    const std::string expected = block(decode(generated("baseline-420.jpg")));
    // Sizes run from a tiny segment up to close to the 16-bit limit, so the skip covers anywhere
    // from a few bytes to most of 64 KiB.
    for (const std::size_t size: {10u, 4000u, 5000u, 20000u, 65000u}) {
        const std::string file = with_app_segment(size);
        EXPECT_TRUE(block(decode(file)) == expected) << size;
        // The same file is also fed through a stream that returns at most 100 bytes per read, so
        // the skip must also work across many short reads.
        OrvTest::TestStream dribble(file, 100);
        Image image;
        image.load_io(dribble);
        EXPECT_TRUE(block(image) == expected) << size;
    }
}

TEST(JpegLoader, DataEndingEarlyEndsThePicture)
{
    const std::string file = generated("baseline-420.jpg");
    // Cut in the scan data: the rows that arrived are there, the picture
    // keeps its size.
    const Image cut = decode(file.substr(0, file.size() / 2));
    EXPECT_EQ(cut.get_height(), 149u);
    const std::string whole = block(decode(file));
    // Block rows run bottom first, so the picture's top 16 rows are the block's last 16 × stride
    // bytes, and only those rows are compared.
    const std::size_t top_rows = 16 * cut.get_stride();
    EXPECT_TRUE(block(cut).substr(whole.size() - top_rows) == whole.substr(whole.size() - top_rows));

    // Cut inside skipped data, from memory and from a file.
    const std::string in_skip = with_app_segment(20000).substr(0, 9000);
    EXPECT_EQ(outcome(in_skip), "bad: JPEG datastream contains no image");
    // The process id in the name keeps test processes running at the same time from writing the
    // same temporary file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("orv_images_cut_" + std::to_string(::getpid()) + ".jpg");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path, std::ios::binary) << in_skip;
    EXPECT_EQ(OrvTest::file_outcome(path.string()), "bad: JPEG datastream contains no image");
    std::filesystem::remove(path);
}

TEST(JpegLoader, EveryCutEndsOrFails)
{
    const std::string file = generated("baseline-420.jpg");
    // The cut point starts 20 bytes past the scan marker. Up to there every length is tried; after
    // it the step is 97, to keep the number of decodes down.
    const std::size_t header = file.find("\xFF\xDA") + 20;
    for (std::size_t size = 3; size < file.size(); size += size < header ? 1 : 97) {
        const std::string result = outcome(file.substr(0, size));
        // A cut may decode at full size, because the decoder ends the picture early, or fail as
        // bad data; unsupported or other errors fail the test.
        EXPECT_TRUE(result == "RGB 227x149 stride 681" || result.starts_with("bad: ")) << size << ": " << result;
    }
}

TEST(JpegLoader, ShortReadsAreNoEnd)
{
    const std::string file = generated("progressive.jpg");
    const std::string expected = block(decode(file));
    // 1 byte per read is the extreme case; 333 makes the reads end at uneven points within the
    // data.
    for (unsigned piece: {1u, 333u}) {
        OrvTest::TestStream io(file, piece);
        Image image;
        image.load_io(io);
        EXPECT_TRUE(block(image) == expected) << piece;
    }
}

TEST(JpegLoader, StreamErrorsPassThroughTheLibrary)
{
    const std::string file = with_app_segment(5000);
    // fail_at starts at 4 and moves 1 byte at a time through the first 600 bytes, then in steps of
    // 501 through the 5000-byte segment and the image data.
    for (std::size_t at = 4; at < file.size(); at += at < 600 ? 1 : 501) {
        // At most 1000 bytes per read. Any read whose end would reach at throws "disk gone", and
        // the load must report exactly that message.
        OrvTest::TestStream io(file, 1000, at);
        Image image;
        EXPECT_EQ(OrvTest::thrown_text([&] { image.load_io(io); }), "disk gone") << at;
    }
}

} // namespace
