#pragma once
// Helpers of the image tests: files read whole, decoding from memory, and
// the outcome of a decode as one comparable text.

#include "images/exceptions.h"
#include "images/image.h"
#include "io/exceptions.h"
#include "io/memory.h"
#include "io/seekable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// A read-only stream over a string that may deliver fewer bytes than asked
// (at most `piece` per read, which is no error) and may fail: a read that
// reaches `fail_at` throws std::runtime_error "disk gone".
class TestStream: public Orv::IO::Seekable {
public:
    explicit TestStream(std::string bytes, unsigned piece = ~0u, std::size_t fail_at = std::string::npos)
        : data(std::move(bytes)), piece(piece), fail_at(fail_at)
    {
    }

    void set_block(bool) override {}
    void set_inherit(bool) override {}
    Orv::IO::Handle &get_handle(Orv::IO::Mode) override { throw std::logic_error("TestStream::get_handle"); }

    Orv::IO::SeekOffset seek(Orv::IO::SeekOffset offset, Orv::IO::SeekType type) override
    {
        Orv::IO::SeekOffset target = offset;
        if (type == Orv::IO::S_CUR)
            target += static_cast<Orv::IO::SeekOffset>(pos);
        else if (type == Orv::IO::S_END)
            target += static_cast<Orv::IO::SeekOffset>(data.size());
        if (target < 0 || target > static_cast<Orv::IO::SeekOffset>(data.size()))
            throw Orv::IO::bad_seek(offset, type);
        pos = static_cast<std::size_t>(target);
        return target;
    }
    Orv::IO::SeekOffset tell() const override { return static_cast<Orv::IO::SeekOffset>(pos); }

protected:
    unsigned do_write(const char *, unsigned) override { throw std::logic_error("TestStream::write"); }
    unsigned do_read(char *buffer, unsigned size) override
    {
        const std::size_t n = std::min<std::size_t>({size, piece, data.size() - pos});
        if (fail_at != std::string::npos && pos + n >= fail_at && n > 0)
            throw std::runtime_error("disk gone");
        std::memcpy(buffer, data.data() + pos, n);
        pos += n;
        return static_cast<unsigned>(n);
    }

private:
    std::string data;
    std::size_t pos = 0;
    unsigned piece;
    std::size_t fail_at;
};

// The text of what f throws.
template<class F>
std::string thrown_text(F f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "(nothing thrown)";
}

// The pixel block as a string, for comparisons.
inline std::string block(const Orv::Graphics::Image &image)
{
    return std::string(reinterpret_cast<const char *>(image.get_pixels()),
                       std::size_t(image.get_stride()) * image.get_height());
}

} // namespace OrvTest
