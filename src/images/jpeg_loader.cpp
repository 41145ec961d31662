/*
 * Decodes JPEG through libjpeg-turbo, with the library's error exit turned into a longjmp back to
 * the constructor or to load, where the recorded failure becomes an exception. Input comes through
 * a custom source manager. Its callbacks find the loader's Private through client_data, read the
 * stream in 4096-byte pieces and seek over skipped data. Errors from the stream inside those
 * callbacks take the same longjmp path. read decodes the header, sizes and allocates the block,
 * then writes scan lines bottom-up.
 */
#include "images/jpeg_loader.h"

#include "images/exceptions.h"
#include "images/library_failure.h"
#include "io/exceptions.h"
#include "io/seekable.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <stdexcept>
#include <string>

namespace Orv::Graphics {

namespace {

constexpr std::size_t input_buffer_size = 4096;

// The source manager, together with the stream and the buffer that next_input_byte points into.
struct Source {
    jpeg_source_mgr manager;
    IO::Seekable *io;
    JOCTET buffer[input_buffer_size];
};

} // namespace

struct JpegLoader::Private {
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    LibraryFailure failure;
    Source source;
    // Tells the destructor whether jpeg_create_decompress finished. An error inside it longjmps
    // out before this is set.
    bool created = false;
};

namespace {

JpegLoader::Private &record(j_common_ptr cinfo)
{
    return *static_cast<JpegLoader::Private *>(cinfo->client_data);
}

JpegLoader::Private &record(j_decompress_ptr cinfo)
{
    return *static_cast<JpegLoader::Private *>(cinfo->client_data);
}

// Formats the library's message into the failure record, then jumps to whichever setjmp was armed
// last, so it never returns to the library.
[[noreturn]] void on_error(j_common_ptr cinfo)
{
    static_assert(LibraryFailure::message_size >= JMSG_LENGTH_MAX);
    JpegLoader::Private &p = record(cinfo);
    (*cinfo->err->format_message)(cinfo, p.failure.message_buffer());
    std::longjmp(p.jump, 1);
}

void drop_message(j_common_ptr, int)
{
}

// Runs f through the failure record; what f throws leaves through the error
// exit, to be thrown again by load.
template<class F>
void run_or_fail(j_decompress_ptr cinfo, F f)
{
    JpegLoader::Private &p = record(cinfo);
    if (!p.failure.run(f))
        std::longjmp(p.jump, 1);
}

void init_source(j_decompress_ptr cinfo)
{
    Source &source = record(cinfo).source;
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = 0;
}

boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    Source &source = record(cinfo).source;
    unsigned got = 0;
    run_or_fail(cinfo, [&] { got = source.io->read(reinterpret_cast<char *>(source.buffer), input_buffer_size); });
    if (got == 0) {
        // Data that ends early ends at an end-of-image marker; the
        // library then finishes instead of asking for more for ever.
        source.buffer[0] = 0xFF;
        source.buffer[1] = JPEG_EOI;
        got = 2;
    }
    source.manager.next_input_byte = source.buffer;
    source.manager.bytes_in_buffer = got;
    // Always TRUE, because the stream is read synchronously and the end of data is handled by the
    // inserted marker.
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    Source &source = record(cinfo).source;
    if (count <= 0)
        return;
    const auto n = static_cast<std::size_t>(count);
    // A skip that stays inside the buffer only moves the pointer. Otherwise the buffered rest is
    // dropped and the stream is sought ahead: with 100 bytes buffered, a count of 300 seeks 200
    // forward.
    if (n < source.manager.bytes_in_buffer) {
        source.manager.next_input_byte += n;
        source.manager.bytes_in_buffer -= n;
        return;
    }
    const auto ahead = static_cast<IO::SeekOffset>(n - source.manager.bytes_in_buffer);
    source.manager.bytes_in_buffer = 0;
    run_or_fail(cinfo, [&] {
        try {
            source.io->seek(ahead, IO::S_CUR);
        } catch (const IO::bad_seek &) {
            // The data ends inside what is skipped: the next refill finds
            // the end, as it would in a file.
            source.io->seek(0, IO::S_END);
        }
    });
}

void term_source(j_decompress_ptr)
{
}

} // namespace

bool JpegLoader::detect(const std::string &signature)
{
    return signature.size() >= 3 && signature.compare(0, 3, "\xFF\xD8\xFF") == 0;
}

JpegLoader::JpegLoader(IO::Seekable &io): priv(std::make_unique<Private>())
{
    Private &p = *priv;
    p.decompressor.err = jpeg_std_error(&p.errors);
    p.errors.error_exit = on_error;
    p.errors.emit_message = drop_message;
    p.decompressor.client_data = &p;
    // jpeg_create_decompress can call the error exit, which lands here with created still false.
    if (setjmp(p.jump))
        throw std::runtime_error("error creating jpeg decompressor: " + std::string(p.failure.get_message()));
    jpeg_create_decompress(&p.decompressor);
    p.created = true;

    p.source.io = &io;
    p.source.manager.init_source = init_source;
    p.source.manager.fill_input_buffer = fill_input_buffer;
    p.source.manager.skip_input_data = skip_input_data;
    p.source.manager.resync_to_restart = jpeg_resync_to_restart;
    p.source.manager.term_source = term_source;
    p.source.manager.next_input_byte = nullptr;
    p.source.manager.bytes_in_buffer = 0;
    p.decompressor.src = &p.source.manager;
}

JpegLoader::~JpegLoader()
{
    if (priv->created)
        jpeg_destroy_decompress(&priv->decompressor);
}

void JpegLoader::load(Image::Data &data)
{
    // Arms the jump for every library call made in read; raise then throws the recorded failure.
    if (setjmp(priv->jump))
        priv->failure.raise();
    read(data);
}

void JpegLoader::read(Image::Data &data)
{
    jpeg_decompress_struct &d = priv->decompressor;
    jpeg_read_header(&d, TRUE);
    // Asking for RGB fixes output_components at 3, so the stride is width × 3 with no padding.
    d.out_color_space = JCS_RGB;
    // The output size is known before the library allocates for it, so
    // that a picture too large is refused first.
    jpeg_calc_output_dimensions(&d);
    const std::uint64_t height = d.output_height;
    const std::uint64_t stride = std::uint64_t(d.output_width) * d.output_components;
    allocate(data, RGB, d.output_width, height, stride);
    jpeg_start_decompress(&d);

    std::uint8_t *const pixels = data.pixels.get();
    JSAMPROW rows[8];
    while (d.output_scanline < height) {
        const std::uint64_t s = d.output_scanline;
        const auto n = static_cast<JDIMENSION>(std::min<std::uint64_t>(height - s, 8));
        for (JDIMENSION j = 0; j < n; ++j)
            rows[j] = pixels + (height - 1 - s - j) * stride;
        jpeg_read_scanlines(&d, rows, n);
    }
    jpeg_finish_decompress(&d);
}

} // namespace Orv::Graphics
