#pragma once
// Helpers of the image tests: files read whole, decoding from memory, and
// the outcome of a decode as one comparable text.

#include "../io/test_streams.h"
#include "images/exceptions.h"
#include "images/image.h"
#include "io/memory.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

namespace OrvTest {

inline std::string testdata(const std::string &relative)
{
    return std::string(ORV_TESTDATA_DIR) + "/" + relative;
}

inline std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Orv::Graphics::Image decode(const std::string &bytes)
{
    Orv::IO::Memory io(bytes.data(), static_cast<unsigned>(bytes.size()));
    Orv::Graphics::Image image;
    image.load_io(io);
    return image;
}

inline const char *format_name(Orv::Graphics::PixelFormat fmt)
{
    static const char *const names[] = {"COLOR_INDEX", "LUMINANCE", "LUMINANCE_ALPHA", "RGB", "RGBA",
                                        "RGBX", "BGR", "BGRA", "BGRX"};
    return fmt <= Orv::Graphics::BGRX ? names[fmt] : "?";
}

// What f, which returns an Image, comes to: "RGB 3x5 stride 9", or the
// error as "bad: text" / "unsupported: text" / "other: text".
template<class F>
std::string describe(F f)
{
    try {
        const Orv::Graphics::Image image = f();
        std::ostringstream text;
        text << format_name(image.get_format()) << ' ' << image.get_width() << 'x' << image.get_height()
             << " stride " << image.get_stride();
        return text.str();
    } catch (const Orv::Graphics::bad_image_data &e) {
        return std::string("bad: ") + e.what();
    } catch (const Orv::Graphics::unsupported_image_format &e) {
        return std::string("unsupported: ") + e.what();
    } catch (const std::exception &e) {
        return std::string("other: ") + e.what();
    }
}

// The outcome of decoding bytes from memory.
inline std::string outcome(const std::string &bytes)
{
    return describe([&] { return decode(bytes); });
}

// The outcome of decoding a file by its name.
inline std::string file_outcome(const std::string &path)
{
    return describe([&] {
        Orv::Graphics::Image image;
        image.load_file(path);
        return image;
    });
}

// A stream over a string that may deliver fewer bytes than asked (at most
// `piece` per read, which is no error) and may fail: a read that would
// reach `fail_at` throws std::runtime_error "disk gone".
class TestStream: public StringFile {
public:
    explicit TestStream(std::string bytes, unsigned piece = ~0u, std::size_t fail_at = std::string::npos)
        : StringFile(std::move(bytes), Orv::IO::M_READ), piece(piece), fail_at(fail_at)
    {
    }

protected:
    unsigned do_read(char *buffer, unsigned size) override
    {
        const std::size_t n = std::min<std::size_t>({size, piece, pos < data.size() ? data.size() - pos : 0});
        if (fail_at != std::string::npos && n > 0 && pos + n >= fail_at)
            throw std::runtime_error("disk gone");
        return StringFile::do_read(buffer, static_cast<unsigned>(n));
    }

private:
    unsigned piece;
    std::size_t fail_at;
};

// The pixel block as a string, for comparisons.
inline std::string block(const Orv::Graphics::Image &image)
{
    return std::string(reinterpret_cast<const char *>(image.get_pixels()),
                       std::size_t(image.get_stride()) * image.get_height());
}

} // namespace OrvTest
