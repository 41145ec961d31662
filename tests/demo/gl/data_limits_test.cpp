// Values in the production's data that would draw wrong without a word are
// refused when their item loads, naming the file and the line, through the
// loaders the demo uses: the collection over a "data" folder and the probe
// file read as the monitor room reads it.

#include "data_folder.h"
#include "radiosity_testing.h"

#include "datafile/data_errors.h"
#include "datafile/load.h"
#include "demo/radiosity_map.h"
#include "demo/resources.h"
#include "gl/render/pipeline.h"
#include "gl/scene/font.h"
#include "gl/scene/mesh.h"
#include "gl/texture2d.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace Orv::GL {
namespace {

using Testing::thrown_text;

// A black 8-bit grey PNG of the size.
std::string png_of(std::uint32_t width, std::uint32_t height)
{
    // Each value becomes four bytes, most significant first, which is the byte order PNG uses for
    // lengths, sizes and CRCs.
    auto big_endian = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    // Builds one PNG chunk: the data's length, then the type and data, then a CRC taken over the
    // type and data together but not over the length.
    auto chunk = [&](const std::string &type, const std::string &data) {
        const std::string body = type + data;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(body.data()), uInt(body.size()));
        return big_endian(std::uint32_t(data.size())) + body + big_endian(std::uint32_t(crc));
    };
    // Each row: filter type 0, then its samples.
    const std::string rows(std::size_t(height) * (width + 1), '\0');
    // compressBound gives the largest size compress can need, so the buffer cannot be too short;
    // compress then writes the real size back into packed_size, and the resize drops the unused
    // tail.
    uLongf packed_size = compressBound(uLong(rows.size()));
    std::string packed(packed_size, '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &packed_size, reinterpret_cast<const Bytef *>(rows.data()),
             uLong(rows.size()));
    packed.resize(packed_size);
    // Width and height, then bit depth 8, colour type 0 (grey), and zero compression, filter and
    // interlace methods. The braces build a five-character string from a list, not a
    // count-and-character string.
    const std::string header = big_endian(width) + big_endian(height) + std::string{8, 0, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

std::string probe_file(unsigned points)
{
    std::string text = "// Probes of the monitor room.\n";
    for (unsigned i = 0; i < points; ++i)
        text += format("point %u 1.5 0.5;\n", i);
    return text;
}

// dir and the working directory come from DataFolderTest, so the relative "data" that the
// collection reads is dir / "data".
class DataLimits: public Testing::DataFolderTest {
protected:
    // Replaces data/ by the files given.
    void write_data(const std::map<std::string, std::string> &files)
    {
        // Removing and recreating the folder keeps one case's files from being seen by the next.
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directory(dir / "data");
        // Binary mode writes the PNG bytes unchanged. Each stream is a temporary, so it is closed
        // and flushed before the case loads.
        for (const auto &[name, bytes]: files)
            std::ofstream(dir / ("data/" + name), std::ios::binary) << bytes;
    }
};

TEST_F(DataLimits, RefusedWhereTheyLoad)
{
    const std::string quad =
        "vertices VERTEX2\n{\n\tvertex -1 1;\n\tvertex -1 -1;\n\tvertex 1 1;\n\tvertex 1 -1;\n};\n";
    const std::string glyph = "native_size 16;\nglyph 65\n{\n\ttexcoords %s;\n\tsize 0.5 0.75;\n\tadvance 0.6;\n};\n";
    // What the monitor room's probe map needs besides its file.
    const std::map<std::string, std::string> map_items = Testing::RadiosityResources::stand_ins();

    using Load = std::function<void(::Resources &)>;
    const Load mesh = [](::Resources &r) { r.get<Mesh>("effect2d.mesh"); };
    const Load font = [](::Resources &r) { r.get<Font>("tavrin.font"); };
    const Load picture = [](::Resources &r) { r.get<Texture2D>("wall.png"); };
    // The probe file is read through a RadiosityMap, as the monitor room reads it, rather than
    // through get.
    const Load probes = [](::Resources &r) {
        Pipeline content(64, 64);
        RadiosityMap map(r, 64, content);
        DataFile::load(map, r, "main_radiosity.txt");
    };
    struct Case {
        const char *what;
        std::string name, bytes;
        Load load;
        const char *error;
    };
    // Each limit is tried just inside and just past it: 16384 loads and 16385 does not. A null
    // error means the load must throw nothing.
    const Case cases[] = {
        {"full-screen quad", "effect2d.mesh", quad + "batch TRIANGLE_STRIP { indices 0 1 2 3; };\n", mesh, nullptr},
        {"quad drawn half", "effect2d.mesh", quad + "batch TRIANGLE_STRIP { indices 0 1 2 4; };\n", mesh,
         ".\\data\\effect2d.mesh:8: std::out_of_range (index 4 is not below the vertex count 4)"},
        {"glyph in the atlas", "tavrin.font", format(glyph, "0.75 0.5 1 0.71"), font, nullptr},
        {"glyph past the atlas", "tavrin.font", format(glyph, "0.75 0.5 1.25 0.71"), font,
         ".\\data\\tavrin.font:4: std::out_of_range (texcoords 0.75 0.5 1.25 0.71 reach outside the atlas, 0 to 1)"},
        {"glyph at a negative position", "tavrin.font", format(glyph, "-0.125 0.5 0.25 0.71"), font,
         ".\\data\\tavrin.font:4: std::out_of_range (texcoords -0.125 0.5 0.25 0.71 reach outside the atlas, 0 to 1)"},
        {"widest picture", "wall.png", png_of(16384, 1), picture, nullptr},
        {"picture too wide", "wall.png", png_of(16385, 1), picture,
         "wall.png: std::out_of_range (16385 x 1 is larger than the driver's largest texture, 16384)"},
        {"picture too tall", "wall.png", png_of(2, 16385), picture,
         "wall.png: std::out_of_range (2 x 16385 is larger than the driver's largest texture, 16384)"},
        {"probes the shaders hold", "main_radiosity.txt", probe_file(24), probes, nullptr},
        {"more probes than the shaders hold", "main_radiosity.txt", probe_file(30), probes,
         "main_radiosity.txt:26: std::out_of_range (point 25 is past the 24 the probe shaders hold)"},
    };
    for (const Case &c: cases) {
        std::map<std::string, std::string> files = {{c.name, c.bytes}};
        // The probe map needs more items than its own file, so only the probe cases also get the
        // radiosity items.
        if (c.name == "main_radiosity.txt")
            files.insert(map_items.begin(), map_items.end());
        write_data(files);
        ::Resources resources("quendrix.ovp");
        // thrown_text gives the text of a data_error thrown by the load, or nothing_thrown; c.what
        // labels the failing case.
        EXPECT_EQ(thrown_text<DataFile::data_error>([&] { c.load(resources); }),
                  c.error ? c.error : Testing::nothing_thrown)
            << c.what;
        // Checked after every case, so a refused load must not leave a GL error behind either.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << c.what;
    }
}

} // namespace
} // namespace Orv::GL
