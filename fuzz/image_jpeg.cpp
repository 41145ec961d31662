// JPEG pictures, decoded through the image-loader registry.
//
// Data that ends early decodes as if an end-of-image marker followed, so a
// header of a few bytes can make a picture of up to the loaders' 4 GB limit
// that the decoder then fills: its cost is its size, not a fault. Pictures
// of more than 2^20 pixels (as libjpeg reads their header) are left out
// here, so that the search stays fast and inside the fuzzer's memory limit.

#include "image_driver.h"
#include "images/jpeg_loader.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>

namespace {

constexpr std::uint64_t max_pixels = 1 << 20;

struct HeaderReader {
    jpeg_decompress_struct decompressor;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
};

[[noreturn]] void on_error(j_common_ptr cinfo)
{
    std::longjmp(static_cast<HeaderReader *>(cinfo->client_data)->jump, 1);
}

void drop_message(j_common_ptr, int)
{
}

// The output size the header asks for; 0 when the header cannot be read,
// which the loader then reports itself.
std::uint64_t pixels(const std::uint8_t *data, std::size_t size)
{
    HeaderReader r;
    r.decompressor.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = on_error;
    r.errors.emit_message = drop_message;
    r.decompressor.client_data = &r;
    if (setjmp(r.jump)) {
        jpeg_destroy_decompress(&r.decompressor);
        return 0;
    }
    jpeg_create_decompress(&r.decompressor);
    jpeg_mem_src(&r.decompressor, data, static_cast<unsigned long>(size));
    jpeg_read_header(&r.decompressor, TRUE);
    jpeg_calc_output_dimensions(&r.decompressor);
    const std::uint64_t n = std::uint64_t(r.decompressor.output_width) * r.decompressor.output_height;
    jpeg_destroy_decompress(&r.decompressor);
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (pixels(data, size) > max_pixels)
        return -1;
    return OrvFuzz::decode_format<Orv::Graphics::JpegLoader>(data, size);
}
