#pragma once
// Small PNG files built in the tests: chunks with their CRCs, rows
// compressed with zlib under filter 0, plain or in the seven Adam7 passes.

#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace OrvTest {

inline std::string be32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

inline std::string png_chunk(const std::string &type, const std::string &data)
{
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
}

struct PngPicture {
    std::uint32_t width;
    std::uint32_t height;
    int depth = 8;
    int color_type = 0;
    // bytes_per_pixel × width bytes per row, top row first (depth 8).
    std::vector<std::string> rows;
    // Chunks between IHDR and IDAT (PLTE).
    std::string extra;
    bool interlaced = false;
};

// Filter-0 scan lines of the picture, in file order.
inline std::string png_scanlines(const PngPicture &p, unsigned bytes_per_pixel)
{
    std::string raw;
    if (!p.interlaced) {
        for (const std::string &row: p.rows)
            raw += '\0' + row;
        return raw;
    }
    static const unsigned x0[] = {0, 4, 0, 2, 0, 1, 0}, dx[] = {8, 8, 4, 4, 2, 2, 1};
    static const unsigned y0[] = {0, 0, 4, 0, 2, 0, 1}, dy[] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) {
        if (x0[pass] >= p.width)
            continue; // a pass without columns has no scan lines
        for (unsigned y = y0[pass]; y < p.height; y += dy[pass]) {
            raw += '\0';
            for (unsigned x = x0[pass]; x < p.width; x += dx[pass])
                raw += p.rows[y].substr(x * bytes_per_pixel, bytes_per_pixel);
        }
    }
    return raw;
}

inline std::string png_file(const PngPicture &p, unsigned bytes_per_pixel = 1)
{
    const std::string raw = png_scanlines(p, bytes_per_pixel);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("compress");
    packed.resize(size);
    const std::string ihdr = be32(p.width) + be32(p.height) + char(p.depth) + char(p.color_type) + '\0' + '\0' +
                             char(p.interlaced ? 1 : 0);
    return std::string("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", ihdr) + p.extra + png_chunk("IDAT", packed) +
           png_chunk("IEND", "");
}

} // namespace OrvTest
