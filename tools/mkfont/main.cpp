// mkfont FONTFILE NAME [-s PIXELS] [-c FIRST-LAST]... [-p PADDING] [--ligatures]
//        [--distance-field SPREAD]
//
// Rasterises glyphs of a TrueType font into NAME.png and writes NAME.font,
// which refers to the picture by its base name. Lengths in the font file are
// ems: advances, kerning and the vertical metrics are unhinted design units
// divided by the units per em, glyph sizes and offsets are bitmap pixels
// divided by PIXELS (the pixels per em, default 64, also the native size).
// The codes are 32-126 unless -c ranges are given; codes the face lacks are
// reported on stderr and left out. --ligatures adds U+FB01 and U+FB02 with
// their ligatures when the face has them.
//
// The picture is grey 255 with the coverage as alpha, so that an sRGB
// conversion of the colour leaves the coverage alone. Glyphs are packed on
// shelves, tallest first, with PADDING (default 2) clear pixels around
// each; t counts from the picture's bottom row. The same input gives the
// same bytes. Errors exit with status 1 and name the file.
//
// --distance-field grows each glyph's picture by SPREAD pixels on every
// side and stores the signed distance d from a texel's centre to the
// outline (positive inside) as alpha 255 × clamp(0.5 + d / (2 × SPREAD)),
// so that a shader can cut the outline sharply at any scale. The quads grow
// with their pictures; metrics and advances stay.

#include "mkfont/distance_field.h"
#include "mkfont/face.h"

#include "core/exceptions.h"
#include "core/getopt.h"
#include "io/console.h"
#include "io/file.h"
#include "io/print.h"
#include "strings/format.h"
#include "strings/lexical.h"

#include FT_TRUETYPE_TABLES_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv;

struct Options {
    std::string font_file;
    std::string name;
    unsigned pixels = 64;
    std::vector<std::string> ranges;
    unsigned padding = 2;
    bool ligatures = false;
    // 0: coverage, else the distance field's spread in pixels.
    unsigned spread = 0;
};

struct Glyph {
    unsigned code = 0;
    unsigned index = 0;
    float advance = 0;
    int left = 0, top = 0;
    unsigned width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;
    // Top-left pixel of the image in the atlas, rows from the top.
    unsigned x = 0, y = 0;
};

struct Atlas {
    unsigned width = 1, height = 1;
    std::vector<std::uint8_t> alpha;
};

// Says which file a failure concerns.
class file_error: public std::runtime_error {
public:
    file_error(const std::string &file, const std::string &message): std::runtime_error(file + ": " + message) {}
};

std::pair<unsigned, unsigned> parse_range(const std::string &text)
{
    const std::string::size_type dash = text.find('-', 1);
    try {
        if (dash == std::string::npos) {
            unsigned code = lexical_cast<unsigned>(text);
            return {code, code};
        }
        unsigned first = lexical_cast<unsigned>(text.substr(0, dash));
        unsigned last = lexical_cast<unsigned>(text.substr(dash + 1));
        if (first <= last && last <= 0x10FFFF)
            return {first, last};
    } catch (const std::exception &) {
    }
    throw std::runtime_error(format("Invalid code range '%s'", text));
}

Options parse_options(int argc, char **argv)
{
    Options o;
    GetOpt getopt;
    getopt.add_option('s', "size", GetOpt::SimpleStore<unsigned>(o.pixels), GetOpt::REQUIRED_ARGUMENT)
        .set_help("pixels per em of the glyph images (default 64)", "PIXELS");
    getopt.add_option('c', "codes", GetOpt::SimpleStore<std::vector<std::string>>(o.ranges), GetOpt::REQUIRED_ARGUMENT)
        .set_help("a range of code points to include (default 32-126)", "FIRST-LAST");
    getopt.add_option('p', "padding", GetOpt::SimpleStore<unsigned>(o.padding), GetOpt::REQUIRED_ARGUMENT)
        .set_help("clear pixels around each glyph (default 2)", "PADDING");
    getopt.add_option(0, "ligatures", GetOpt::SimpleStore<bool>(o.ligatures), GetOpt::NO_ARGUMENT)
        .set_help("add the fi and fl ligatures when the face has them");
    unsigned distance_field = 0;
    getopt.add_option(0, "distance-field", GetOpt::SimpleStore<unsigned>(o.spread), GetOpt::REQUIRED_ARGUMENT)
        .set_help("signed distances to the outline as alpha, pictures grown by SPREAD (1-64)", "SPREAD")
        .bind_seen_count(distance_field);
    getopt.add_argument("FONTFILE", GetOpt::SimpleStore<std::string>(o.font_file), GetOpt::REQUIRED_ARGUMENT)
        .set_help("the TrueType font to rasterise");
    getopt.add_argument("NAME", GetOpt::SimpleStore<std::string>(o.name), GetOpt::REQUIRED_ARGUMENT)
        .set_help("writes NAME.png and NAME.font");
    getopt(static_cast<unsigned>(argc), argv);
    if (o.pixels == 0 || o.pixels > 4096)
        throw usage_error(format("Invalid size %d", o.pixels), getopt.generate_usage("mkfont", true));
    if (o.padding > 256)
        throw usage_error(format("Invalid padding %d", o.padding), getopt.generate_usage("mkfont", true));
    if (distance_field && (o.spread == 0 || o.spread > 64))
        throw usage_error(format("Invalid spread %d", o.spread), getopt.generate_usage("mkfont", true));
    return o;
}

// The top of a glyph in design units, or 0 without the glyph.
long design_top(FT_Face face, unsigned code)
{
    unsigned index = FT_Get_Char_Index(face, code);
    if (!index || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE))
        return 0;
    return face->glyph->metrics.horiBearingY;
}

void load_glyph(FT_Face face, Glyph &g, const std::string &file, unsigned spread)
{
    const float em = float(face->units_per_EM);
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_SCALE))
        throw file_error(file, format("cannot load the glyph of code %d", g.code));
    g.advance = float(face->glyph->metrics.horiAdvance) / em;
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING | FT_LOAD_RENDER))
        throw file_error(file, format("cannot render the glyph of code %d", g.code));
    const FT_Bitmap &bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows && bitmap.width)
        throw file_error(file, format("the glyph of code %d is not a grey bitmap", g.code));
    g.left = face->glyph->bitmap_left;
    g.top = face->glyph->bitmap_top;
    g.width = bitmap.width;
    g.rows = bitmap.rows;
    g.coverage.resize(std::size_t(g.width) * g.rows);
    for (unsigned r = 0; r < g.rows; ++r) {
        const unsigned char *row = bitmap.buffer + std::ptrdiff_t(r) * bitmap.pitch;
        std::copy(row, row + g.width, g.coverage.begin() + std::ptrdiff_t(r) * g.width);
    }
    if (!spread || !g.width || !g.rows)
        return;

    // The picture grows around the rendered one, which holds the outline.
    if (FT_Load_Glyph(face, g.index, FT_LOAD_NO_HINTING) || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        throw file_error(file, format("cannot load the outline of code %d", g.code));
    g.left -= int(spread);
    g.top += int(spread);
    g.width += 2 * spread;
    g.rows += 2 * spread;
    g.coverage = MkFont::distance_field(face->glyph->library, face->glyph->outline, FT_Pos(g.left) * 64,
                                        FT_Pos(g.top - int(g.rows)) * 64, g.width, g.rows, spread);
}

// Shelves of slots (image plus padding on every side), tallest first, in a
// power-of-two width that makes the atlas roughly square.
Atlas pack(std::vector<Glyph> &glyphs, unsigned padding)
{
    std::vector<Glyph *> order;
    std::uint64_t area = 0;
    unsigned widest = 1;
    for (Glyph &g: glyphs) {
        if (!g.width || !g.rows)
            continue;
        order.push_back(&g);
        area += std::uint64_t(g.width + 2 * padding) * (g.rows + 2 * padding);
        widest = std::max(widest, g.width + 2 * padding);
    }
    std::stable_sort(order.begin(), order.end(), [](const Glyph *a, const Glyph *b) { return a->rows > b->rows; });

    Atlas atlas;
    while (atlas.width < widest || std::uint64_t(atlas.width) * atlas.width < area)
        atlas.width *= 2;
    unsigned x = 0, shelf_top = 0, shelf_height = 0;
    for (Glyph *g: order) {
        const unsigned w = g->width + 2 * padding, h = g->rows + 2 * padding;
        if (x + w > atlas.width) {
            shelf_top += shelf_height;
            x = 0;
            shelf_height = 0;
        }
        g->x = x + padding;
        g->y = shelf_top + padding;
        x += w;
        shelf_height = std::max(shelf_height, h);
    }
    atlas.height = std::max(1u, shelf_top + shelf_height);
    atlas.alpha.assign(std::size_t(atlas.width) * atlas.height, 0);
    for (Glyph *g: order)
        for (unsigned r = 0; r < g->rows; ++r)
            std::copy_n(g->coverage.begin() + std::ptrdiff_t(r) * g->width, g->width,
                        atlas.alpha.begin() + std::ptrdiff_t(g->y + r) * atlas.width + g->x);
    return atlas;
}

std::string encode_png(const Atlas &atlas)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng cannot start");
    }
    std::string bytes;
    std::vector<png_byte> row(std::size_t(atlas.width) * 2);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng cannot encode the atlas");
    }
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string *>(png_get_io_ptr(p))->append(reinterpret_cast<const char *>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, atlas.width, atlas.height, 8, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < atlas.height; ++y) {
        for (unsigned x = 0; x < atlas.width; ++x) {
            row[2 * x] = 255;
            row[2 * x + 1] = atlas.alpha[std::size_t(y) * atlas.width + x];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

std::string number(double value)
{
    return format("%.9g", value);
}

std::string base_name(const std::string &path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void write_file(const std::string &name, const std::string &data)
{
    try {
        IO::File file(name, IO::M_WRITE);
        file.write(data.data(), static_cast<unsigned>(data.size()));
    } catch (const std::exception &e) {
        throw file_error(name, e.what());
    }
}

// The OS/2 heights when its version has them, else the tops of H and x.
std::pair<long, long> cap_and_x_height(FT_Face face)
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->version >= 2)
        return {os2->sCapHeight, os2->sxHeight};
    return {design_top(face, 'H'), design_top(face, 'x')};
}

void make_font(const Options &o)
{
    std::set<unsigned> codes;
    if (o.ranges.empty())
        for (unsigned c = 32; c <= 126; ++c)
            codes.insert(c);
    for (const std::string &text: o.ranges) {
        auto [first, last] = parse_range(text);
        for (unsigned c = first; c <= last; ++c)
            codes.insert(c);
    }

    MkFont::Face face(o.font_file);
    if (!FT_IS_SCALABLE(face))
        throw file_error(o.font_file, "not a scalable font");
    if (FT_Set_Pixel_Sizes(face, 0, o.pixels))
        throw file_error(o.font_file, format("cannot be set to %d pixels per em", o.pixels));

    std::map<std::pair<unsigned, unsigned>, unsigned> ligatures;
    if (o.ligatures) {
        const std::pair<std::pair<unsigned, unsigned>, unsigned> known[] = {{{'f', 'i'}, 0xFB01}, {{'f', 'l'}, 0xFB02}};
        for (const auto &[pair, code]: known) {
            if (FT_Get_Char_Index(face, code)) {
                codes.insert(code);
                ligatures[pair] = code;
            }
        }
    }

    std::vector<Glyph> glyphs;
    for (unsigned code: codes) {
        Glyph g;
        g.code = code;
        g.index = FT_Get_Char_Index(face, code);
        if (!g.index) {
            IO::print(IO::cerr, "mkfont: %s has no glyph for code %d\n", o.font_file, code);
            continue;
        }
        load_glyph(face, g, o.font_file, o.spread);
        glyphs.push_back(std::move(g));
    }

    const Atlas atlas = pack(glyphs, o.padding);
    const double em = face->units_per_EM;
    const double px = o.pixels;
    const auto [cap_height, x_height] = cap_and_x_height(face);

    std::string text;
    text += format("native_size %s;\n", number(px));
    text += format("ascent %s;\n", number(face->ascender / em));
    text += format("descent %s;\n", number(face->descender / em));
    text += format("cap_height %s;\n", number(cap_height / em));
    text += format("x_height %s;\n", number(x_height / em));
    text += format("texture \"%s.png\";\n", base_name(o.name));
    for (const Glyph &g: glyphs) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (g.width && g.rows) {
            x1 = g.x / double(atlas.width);
            x2 = (g.x + g.width) / double(atlas.width);
            y2 = (atlas.height - g.y) / double(atlas.height);
            y1 = (atlas.height - g.y - g.rows) / double(atlas.height);
        }
        text += format("glyph %d\n{\n", g.code);
        text += format("\ttexcoords %s %s %s %s;\n", number(x1), number(y1), number(x2), number(y2));
        text += format("\tsize %s %s;\n", number(g.width / px), number(g.rows / px));
        text += format("\toffset %s %s;\n", number(g.left / px), number((g.top - int(g.rows)) / px));
        text += format("\tadvance %s;\n", number(g.advance));
        text += "};\n";
    }
    if (FT_HAS_KERNING(face)) {
        for (const Glyph &l: glyphs) {
            for (const Glyph &r: glyphs) {
                FT_Vector k;
                if (!FT_Get_Kerning(face, l.index, r.index, FT_KERNING_UNSCALED, &k) && k.x)
                    text += format("kerning %d %d %s;\n", l.code, r.code, number(k.x / em));
            }
        }
    }
    for (const auto &[pair, code]: ligatures)
        text += format("ligature %d %d %d;\n", pair.first, pair.second, code);

    write_file(o.name + ".png", encode_png(atlas));
    write_file(o.name + ".font", text);
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    try {
        options = parse_options(argc, argv);
    } catch (const Orv::usage_error &e) {
        Orv::IO::print(Orv::IO::cerr, "mkfont: %s\n%s\n", e.what(), e.help());
        return 1;
    } catch (const std::exception &e) {
        Orv::IO::print(Orv::IO::cerr, "mkfont: %s\n", e.what());
        return 1;
    }
    try {
        make_font(options);
    } catch (const std::exception &e) {
        Orv::IO::print(Orv::IO::cerr, "mkfont: %s\n", e.what());
        return 1;
    }
    return 0;
}
