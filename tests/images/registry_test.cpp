/*
 * Checks how the image registry picks a loader by a stream's leading bytes, using made-up "ORV"
 * loaders whose counters and recorded stream position show which entry ran and where the stream
 * stood. It also covers what unrecognised data reports, and how Image copies, reloads and clears
 * after a failed load. Declining and Taking are global entries with the same signature as
 * OrvLoader, so each ORV test sees them too. The tests read the counters before and after a decode
 * instead of resetting them, so the order the tests run in does not matter. The last test counts
 * open descriptors to show load_file closes its file when loading fails.
 */
#include "image_testing.h"
#include "images/registered_image_loader.h"
#include "io/file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace Orv::Graphics;
using OrvTest::decode;
using OrvTest::TestStream;
using OrvTest::thrown_text;

// A loader of the made-up format "ORV" + one byte w, then w bytes that
// become a one-row LUMINANCE picture. It records where the stream stood
// when loading began. "ORVx" makes its constructor throw.
class OrvLoader: public RegisteredImageLoader<OrvLoader> {
public:
    // The registry reads this many leading bytes for detect, which looks at index 3.
    static constexpr unsigned signature_size = 4;
    // Static, so a test can read it after the loader is gone; -1 means load was never reached, and
    // tests reset it before decoding.
    static inline Orv::IO::SeekOffset loaded_from = -1;

    // "ORVn" and "ORVm" are left to the two entries below.
    static bool detect(const std::string &s) { return s.compare(0, 3, "ORV") == 0 && s[3] != 'n' && s[3] != 'm'; }

    // Reads the fourth byte, which leaves the stream at 4 when it returns or throws.
    explicit OrvLoader(Orv::IO::Seekable &stream): io(stream)
    {
        io.seek(3, Orv::IO::S_SET);
        if (io.get() == 'x')
            throw std::runtime_error("refused in the constructor");
    }

    // The stream is read relative to where it stands, so a registry that did not rewind after the
    // constructor would skip the width byte.
    void load(Image::Data &data) override
    {
        // The constructor left the stream at 4, so the 0 that the tests expect shows the registry
        // seeks back to the start before load.
        loaded_from = io.tell();
        // Skips the three signature letters; for "ORV\x03abc" the width byte read next is 3, and
        // the pixels become "abc".
        io.seek(3, Orv::IO::S_CUR);
        const unsigned width = static_cast<unsigned>(io.get());
        // One row of width bytes, with width also passed as the last argument.
        allocate(data, LUMINANCE, width, 1, width);
        for (unsigned i = 0; i < width; ++i)
            data.pixels[i] = static_cast<std::uint8_t>(io.get());
    }

private:
    // A reference to the caller's stream: the stream must outlive the loader.
    Orv::IO::Seekable &io;
};

// Two entries of one signature size registered in this order: the first
// declines "ORVn" in its create, so that the second gets it.
struct Declining: ImageLoader::RegisterBase {
    unsigned get_signature_size() const override { return 4; }
    // Overlaps Taking's detect on purpose; OrvLoader's own detect leaves out both letters, so for
    // these two signatures only these entries match.
    bool detect(const std::string &s) const override { return s.starts_with("ORVn") || s.starts_with("ORVm"); }
    // A null result declines the data, and the registry then asks the next matching entry.
    std::unique_ptr<ImageLoader> create(Orv::IO::Seekable &io) const override
    {
        // Mutable because create is const; the tests compare it with a value read before decoding.
        ++created;
        // Reads from the stream before declining, which moves it to 4, so the test can see the
        // next loader still starts at 0.
        if (last_signature(io) == 'n')
            return nullptr;
        return std::make_unique<OrvLoader>(io);
    }
    // Seeks absolutely, so the result does not depend on where the stream was left.
    static char last_signature(Orv::IO::Seekable &io)
    {
        io.seek(3, Orv::IO::S_SET);
        return static_cast<char>(io.get());
    }
    mutable int created = 0;
} declining;

struct Taking: ImageLoader::RegisterBase {
    unsigned get_signature_size() const override { return 4; }
    bool detect(const std::string &s) const override { return s.starts_with("ORVn") || s.starts_with("ORVm"); }
    // Never declines; it is only reached when the entry registered before it returns null.
    std::unique_ptr<ImageLoader> create(Orv::IO::Seekable &io) const override
    {
        ++created;
        return std::make_unique<OrvLoader>(io);
    }
    mutable int created = 0;
} taking;

// The error text is the first bytes of the data, at most eight, as upper-case hex pairs separated
// by spaces: "hello world" shows only "hello wo".
TEST(ImageRegistry, UnrecognisedDataShowsItsLeadingBytes)
{
    struct Case {
        std::string data;
        std::string message;
    };
    // Shorter inputs show every byte they have, and empty data gives an empty text.
    const Case cases[] = {
        {"", ""},
        {std::string("GIF89a\x01\x00\x01\x00", 10), "47 49 46 38 39 61 01 00"},
        {"hello world", "68 65 6C 6C 6F 20 77 6F"},
        {std::string("\0\xff", 2), "00 FF"},
        {"BA", "42 41"},
        {std::string("\xFF\xD8\xFE", 3), "FF D8 FE"},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(thrown_text([&] { decode(c.data); }), c.message) << c.message;
        // The same data must also throw this exception type, not just give the text.
        EXPECT_THROW(decode(c.data), unsupported_image_format);
    }
}

// These leading bytes match real formats, so the failure comes from that format's loader, not from
// the registry.
TEST(ImageRegistry, RecognisedShortDataFailsInItsLoader)
{
    EXPECT_EQ(OrvTest::outcome("BM"), "bad: premature end of file");
    EXPECT_EQ(OrvTest::outcome("\xFF\xD8\xFF"), "bad: JPEG datastream contains no image");
    EXPECT_EQ(OrvTest::outcome(std::string("\x89PNG\r\n\x1a\n", 8)), "bad: premature end of file");
}

TEST(ImageRegistry, LoaderReadsFromPositionZeroAfterItsCreate)
{
    OrvLoader::loaded_from = -1;
    // Width 3 followed by three pixel bytes, seven bytes in all.
    const Image image = decode(std::string("ORV\x03" "abc", 7));
    EXPECT_EQ(OrvLoader::loaded_from, 0);
    EXPECT_EQ(image.get_format(), LUMINANCE);
    EXPECT_EQ(OrvTest::block(image), "abc");
}

// Both entries match "ORVm" and "ORVn"; only the one registered first should be asked, unless it
// declines.
TEST(ImageRegistry, EqualSignatureSizesKeepRegistrationOrder)
{
    const int declined = declining.created, taken = taking.created;
    // Declining creates a loader for "ORVm", so Taking's counter stays the same.
    decode(std::string("ORVm\0", 5));
    EXPECT_EQ(declining.created, declined + 1);
    EXPECT_EQ(taking.created, taken);

    // The first entry declines after reading from the stream; the next one
    // is asked, and its loader still starts at 0.
    OrvLoader::loaded_from = -1;
    // Declining reads and declines, then Taking creates, so each counter moves by one.
    decode(std::string("ORVn\0", 5));
    EXPECT_EQ(declining.created, declined + 2);
    EXPECT_EQ(taking.created, taken + 1);
    EXPECT_EQ(OrvLoader::loaded_from, 0);
}

TEST(ImageRegistry, ConstructorFailureLeavesTheStreamWhereItIs)
{
    // The text after "ORVx" is never reached, because the constructor throws first.
    TestStream io("ORVx and more");
    Image image;
    // The constructor's own message passes through unchanged.
    EXPECT_EQ(thrown_text([&] { image.load_io(io); }), "refused in the constructor");
    // The registry does not rewind after a throwing constructor: the stream is still where the
    // constructor left it.
    EXPECT_EQ(io.tell(), 4);
}

TEST(ImageRegistry, SignatureReadSurvivesShortReads)
{
    // Even from a stream built to give short reads, the message still shows eight bytes, so the
    // signature is gathered across several reads.
    TestStream io("GIF89a and more", 1);
    Image image;
    EXPECT_EQ(thrown_text([&] { image.load_io(io); }), "47 49 46 38 39 61 20 61");
}

TEST(Image, NewImageIsEmptyRgb)
{
    const Image image;
    EXPECT_EQ(image.get_format(), RGB);
    EXPECT_EQ(image.get_width(), 0u);
    EXPECT_EQ(image.get_height(), 0u);
    EXPECT_EQ(image.get_stride(), 0u);
    EXPECT_EQ(image.get_pixels(), nullptr);
}

// A copy gets its own pixel block with the same bytes; copying an empty image keeps a null block.
TEST(Image, CopiesOwnTheirBlocks)
{
    const Image empty;
    const Image empty_copy(empty);
    EXPECT_EQ(empty_copy.get_pixels(), nullptr);

    const Image loaded = decode(std::string("ORV\x03" "abc", 7));
    Image copy(loaded);
    EXPECT_NE(copy.get_pixels(), loaded.get_pixels());
    EXPECT_EQ(OrvTest::block(copy), "abc");
    EXPECT_EQ(copy.get_width(), 3u);

    // Assigning over an image that already has pixels replaces them with a separate copy.
    Image assigned = decode(std::string("ORV\x01" "z", 5));
    assigned = loaded;
    EXPECT_NE(assigned.get_pixels(), loaded.get_pixels());
    EXPECT_EQ(OrvTest::block(assigned), "abc");
    assigned = empty;
    EXPECT_EQ(assigned.get_pixels(), nullptr);
    EXPECT_EQ(assigned.get_width(), 0u);
    // Self-assignment through a reference must leave the empty image empty.
    const auto &same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.get_pixels(), nullptr);
}

TEST(Image, LoadingAgainReplacesTheFirstPicture)
{
    Image image = decode(std::string("ORV\x03" "abc", 7));
    Orv::IO::Memory second("ORV\x02" "de", 6);
    // The second picture's width and pixels replace the first's.
    image.load_io(second);
    EXPECT_EQ(OrvTest::block(image), "de");
    EXPECT_EQ(image.get_width(), 2u);

    // A load that fails before any pixels leaves no sizes of the first.
    Orv::IO::Memory broken("BM", 2);
    // "BM" is recognised, but its loader fails before allocating any pixels.
    EXPECT_THROW(image.load_io(broken), bad_image_data);
    // The first picture is gone after the failure, not kept.
    EXPECT_EQ(image.get_pixels(), nullptr);
    EXPECT_EQ(image.get_width(), 0u);
    EXPECT_EQ(image.get_stride(), 0u);
}

} // namespace

namespace {

// On Linux each entry of /proc/self/fd is an open descriptor, including the one this iteration
// opens, which is the same at every call, so only differences count.
std::size_t open_descriptors()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto &entry: std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

TEST(Image, LoadFile)
{
    Image image;
    image.load_file(OrvTest::testdata("bmpsuite/g/rgb24.bmp"));
    EXPECT_EQ(image.get_format(), BGR);
    EXPECT_EQ(image.get_width(), 127u);

    const std::string missing = OrvTest::testdata("bmpsuite/g/missing.bmp");
    // A missing file throws with its path as the text.
    EXPECT_EQ(thrown_text([&] { image.load_file(missing); }), missing);
    EXPECT_THROW(image.load_file(missing), Orv::IO::file_not_found);

    // The file is closed before a failure leaves, whether the data was not
    // recognised or its loader gave up.
    const std::size_t before = open_descriptors();
    // The PPM is opened but its signature matches no loader, so the error shows its leading bytes.
    EXPECT_EQ(thrown_text([&] { image.load_file(OrvTest::testdata("jpeg/upstream/testorig.ppm")); }),
              "50 36 0A 32 32 37 20 31");
    // This BMP is recognised, but its loader rejects the pixel depth.
    EXPECT_EQ(thrown_text([&] { image.load_file(OrvTest::testdata("bmpsuite/g/rgb16.bmp")); }),
              "bits per pixel value not supported");
    // Equal counts show that neither failure left the file open.
    EXPECT_EQ(open_descriptors(), before);
}

} // namespace
