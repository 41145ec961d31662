/*
 * Decodes PNG images through libpng into an Image::Data, one row at a time into bottom-up places.
 * The constructor creates libpng's read and info structures and wires in on_error, which records
 * libpng's message in the shared LibraryFailure and jumps away, and on_read, which pulls bytes
 * from the IO::Base stream. load arms the jump target and then calls read, which checks the
 * header, picks the PixelFormat, allocates and decodes. When libpng jumps back, load throws the
 * exception that on_read caught, or else bad_image_data with the message. Anything that must
 * outlive the jump, such as the row pointers, lives in Private rather than in read's frame.
 */
#include "images/png_loader.h"

#include "images/exceptions.h"
#include "images/library_failure.h"
#include "io/read_fully.h"
#include "io/base.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <limits>
#include <new>
#include <stdexcept>
#include <vector>

namespace Orv::Graphics {

struct PngLoader::Private {
    // Passed to libpng as its error pointer, so both callbacks reach it through png_get_error_ptr.
    LibraryFailure failure;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Kept here rather than on the stack: the error exit jumps over the
    // frames that would free it.
    std::vector<png_bytep> rows;
};

namespace {

// Never returns to libpng: it stores the text, then jumps back to the setjmp in load, abandoning
// every frame in between.
[[noreturn]] void on_error(png_structp png, png_const_charp message)
{
    static_cast<LibraryFailure *>(png_get_error_ptr(png))->set_message(message);
    png_longjmp(png, 1);
}

// Fills libpng's buffer in pieces of at most UINT_MAX bytes, because read_fully counts in
// unsigned. On a 64-bit size_t a request of 5,000,000,000 bytes goes as 4,294,967,295 and then
// 705,032,705. A stream exception is caught by run and raised through png_error only after the
// lambda has returned. raise rethrows that kept exception first, so the caller sees it rather than
// "stream error".
void on_read(png_structp png, png_bytep buffer, std::size_t size)
{
    auto &io = *static_cast<IO::Base *>(png_get_io_ptr(png));
    std::size_t got = 0;
    const bool read = static_cast<LibraryFailure *>(png_get_error_ptr(png))->run([&] {
        while (got < size) {
            const unsigned piece = static_cast<unsigned>(
                std::min<std::size_t>(size - got, std::numeric_limits<unsigned>::max()));
            const unsigned n = IO::read_fully(io, reinterpret_cast<char *>(buffer + got), piece);
            got += n;
            // read_fully stops short only after a read that delivered nothing, so a short piece
            // means the stream has ended.
            if (n < piece)
                break;
        }
    });
    if (!read)
        png_error(png, "stream error");
    // Left alone, a short read would hand libpng bytes that never arrived.
    if (got < size)
        png_error(png, "premature end of file");
}

} // namespace

bool PngLoader::detect(const std::string &signature)
{
    // At most the eight signature bytes are compared from offset 0; a shorter string is checked
    // only as far as it goes, and 0 means they match.
    return png_sig_cmp(reinterpret_cast<png_const_bytep>(signature.data()), 0,
                       std::min<std::size_t>(signature.size(), 8)) == 0;
}

PngLoader::PngLoader(IO::Base &io, unsigned consumed): priv(std::make_unique<Private>())
{
    // libpng would take more through its error exit, which is not armed
    // here.
    if (consumed > 8)
        throw std::invalid_argument("PngLoader::PngLoader");
    // No warning handler is given, so libpng keeps its own for warnings.
    priv->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &priv->failure, on_error, nullptr);
    if (!priv->png)
        throw std::bad_alloc();
    priv->info = png_create_info_struct(priv->png);
    if (!priv->info) {
        // The constructor has not finished, so ~PngLoader will not run; the read structure has to
        // be freed here.
        png_destroy_read_struct(&priv->png, nullptr, nullptr);
        throw std::bad_alloc();
    }
    png_set_read_fn(priv->png, &io, on_read);
    // libpng then reads only the remaining 8 - consumed signature bytes from the stream.
    png_set_sig_bytes(priv->png, static_cast<int>(consumed));
}

PngLoader::~PngLoader()
{
    png_destroy_read_struct(&priv->png, &priv->info, nullptr);
}

void PngLoader::load(Image::Data &data)
{
    // setjmp returns 0 when it is armed, and nonzero when on_error jumps back. The throw happens
    // here, in the frame that armed the jump, once libpng's frames are gone.
    if (setjmp(png_jmpbuf(priv->png)))
        priv->failure.raise();
    read(data);
}

void PngLoader::read(Image::Data &data)
{
    png_structp png = priv->png;
    png_read_info(png, priv->info);
    png_uint_32 width, height;
    int depth, color_type, interlace;
    png_get_IHDR(png, priv->info, &width, &height, &depth, &color_type, &interlace, nullptr, nullptr);
    // For 8-bit samples this is the bytes per pixel: 1 for grey or palette, 2 for grey with alpha,
    // 3 for RGB, 4 for RGBA.
    const unsigned channels = png_get_channels(png, priv->info);
    // This also rejects palette and grey images of 1, 2 or 4 bits, and every 16-bit image.
    if (depth != 8)
        throw unsupported_image_format("depth!=8");
    PixelFormat fmt;
    switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
        fmt = LUMINANCE;
        break;
    case PNG_COLOR_TYPE_RGB:
        fmt = RGB;
        break;
    case PNG_COLOR_TYPE_PALETTE:
        fmt = COLOR_INDEX;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        fmt = LUMINANCE_ALPHA;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        fmt = RGBA;
        break;
    default:
        throw unsupported_image_format("unknown color type");
    }
    // Rows carry no padding; for example a 100-pixel RGBA row is 400 bytes.
    const std::uint64_t stride = std::uint64_t(width) * channels;
    // Deflate yields at most 1032 bytes for each byte it reads, and the
    // rows come inflated with a filter byte each.
    const std::uint64_t left = bytes_left(*static_cast<IO::Base *>(png_get_io_ptr(png)));
    // The product saturates instead of wrapping; for example 1000 bytes left in the stream give a
    // bound of 1,032,000.
    allocate(data, fmt, width, height, stride, left > UINT64_MAX / 1032 ? UINT64_MAX : left * 1032);

    std::uint8_t *const pixels = data.pixels.get();
    if (interlace == PNG_INTERLACE_ADAM7) {
        // For Adam7 this returns 7 passes. Each pass revisits every row through the same pointers,
        // and libpng fills in that pass's pixels in place.
        const int passes = png_set_interlace_handling(png);
        priv->rows.resize(height);
        for (png_uint_32 k = 0; k < height; ++k)
            priv->rows[k] = pixels + (height - 1 - k) * stride;
        for (int pass = 0; pass < passes; ++pass)
            png_read_rows(png, priv->rows.data(), nullptr, height);
        // Assigning an empty vector releases the capacity, which clear would keep.
        priv->rows = std::vector<png_bytep>();
    } else {
        for (png_uint_32 i = 0; i < height; ++i)
            png_read_row(png, pixels + (height - 1 - i) * stride, nullptr);
    }
    // Consumes the chunks after the image data, so the stream ends up past the image.
    png_read_end(png, nullptr);
}

} // namespace Orv::Graphics
