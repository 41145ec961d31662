#pragma once
// A texture atlas with glyph metrics. Each code point maps to a glyph: the
// rectangle of its image in the texture, the quad placed relative to the
// pen and the pen's advance. Kerning distances are added to the first
// glyph's advance of a pair; a ligature replaces a pair of codes by one.
// All lengths are in the font's own units.
//
// build_string writes one triangle strip per glyph into any primitive
// builder; draw_string draws at once through Immediate and fixed-function
// texturing, so it needs a compatibility context. Text is bytes read by the
// given decoder; its errors pass to the caller, with the builder's matrix
// stack back at its depth.
//
// The texture is owned when read inline from a font file; a named one or
// one given to set_texture is only referred to. get_texture and draw_string
// throw std::logic_error "No texture" without one; add_glyph of a present
// code throws key_error, while the loader's "glyph" keeps the first. The
// loader refuses "texcoords" outside the atlas (0 to 1) with
// std::out_of_range: the glyph would draw from the wrong place or nothing.

#include "core/ref_ptr.h"
#include "datafile/collection_object_loader.h"
#include "gl/scene/code_table.h"
#include "stringcodec/codec.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {

class PrimitiveBuilder;
class Texture2D;

class Font {
public:
    struct Glyph {
        class Loader;

        unsigned code = 0;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        float w = 0, h = 0;
        float off_x = 0, off_y = 0;
        float advance = 0;
    };

    class Loader;

    using Decoder = StringCodec::Codec::Decoder;
    using CodePair = std::pair<unsigned, unsigned>;

    Font();
    ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    void set_texture(const Texture2D &texture);
    const Texture2D &get_texture() const;

    float get_native_size() const { return native_size; }
    float get_ascent() const { return ascent; }
    float get_descent() const { return descent; }
    float get_cap_height() const { return cap_height; }
    float get_x_height() const { return x_height; }

    void add_glyph(const Glyph &glyph);
    void set_kerning(unsigned first, unsigned second, float distance);
    void set_ligature(unsigned first, unsigned second, unsigned code);
    // 0 without a glyph for code; kerning with next applies when next is
    // not 0.
    float get_glyph_advance(unsigned code, unsigned next) const;
    // 0 when the pair has none.
    unsigned get_ligature(unsigned first, unsigned second) const;

    // Kerning between adjacent codes, no ligatures.
    float get_string_width(const std::string &text, Decoder &decoder) const;
    void build_string(const std::string &text, Decoder &decoder, PrimitiveBuilder &builder) const;
    void draw_string(const std::string &text, Decoder &decoder, const float color[4]) const;

private:
    static constexpr unsigned ascii = 128;

    void build_glyph(const Glyph &glyph, PrimitiveBuilder &builder) const;
    const Glyph *find_glyph(unsigned code) const
    {
        if (code < ascii)
            return ascii_glyphs[code];
        const Glyph *const *g = glyphs.find(code);
        return g ? *g : nullptr;
    }
    // false, changing nothing, when the code has a glyph.
    bool insert_glyph(const Glyph &glyph);
    // The pair's distance, or -0, which leaves any advance it is added to
    // as it was.
    float find_kerning(unsigned first, unsigned second) const
    {
        if ((first | second) < ascii)
            return ascii_kerning[ascii_rows[first] * ascii + second];
        const float *k = kerning.find(kerning.pair_key(first, second));
        return k ? *k : -0.0f;
    }
    bool may_start_ligature(unsigned code) const
    {
        return code >= ascii || (ligature_firsts[code / 64] >> code % 64 & 1);
    }

    RefPtr<const Texture2D> texture;
    float native_size = 1;
    float ascent = 1;
    float descent = 0;
    float cap_height = 1;
    float x_height = 0.5f;
    // Hashed, since nothing walks them in order and build_string looks up
    // every code; codes below 128 also by index. The deque keeps the
    // glyphs where they are as it grows.
    std::deque<Glyph> glyph_store;
    CodeTable<const Glyph *> glyphs;
    std::array<const Glyph *, ascii> ascii_glyphs{};
    // Pairs of codes below 128 in rows of 128 distances, one row per first
    // code that has pairs and row 0, all -0, for the others: a lookup
    // without a branch to mispredict. Other pairs are hashed.
    std::vector<float> ascii_kerning = std::vector<float>(ascii, -0.0f);
    std::array<std::uint8_t, ascii> ascii_rows{};
    CodeTable<float> kerning;
    // The codes below 128 that start a ligature, one bit each.
    std::array<std::uint64_t, ascii / 64> ligature_firsts{};
    CodeTable<unsigned> ligatures;
};

// "native_size", "ascent", "cap_height", "descent", "x_height" value;
// "texture" { block } (owned) or name (from the collection); "glyph" code
// { block }; "kerning" first second distance; "ligature" first second code.
class Font::Loader: public DataFile::CollectionObjectLoader<Font> {
public:
    explicit Loader(Font &font);
    Loader(Font &font, DataFile::Collection &collection);

private:
    void init();
    void native_size(float v);
    void ascent(float v);
    void cap_height(float v);
    void descent(float v);
    void texture_inline();
    void texture_named(const std::string &name);
    void glyph(unsigned code);
    void kerning(unsigned first, unsigned second, float distance);
    void ligature(unsigned first, unsigned second, unsigned code);
    void x_height(float v);
};

// "texcoords" x1 y1 x2 y2, "size" w h, "offset" x y, "advance" a.
class Font::Glyph::Loader: public DataFile::ObjectLoader<Font::Glyph> {
public:
    explicit Loader(Glyph &glyph);

private:
    void texcoords(float x1, float y1, float x2, float y2);
    void size(float w, float h);
    void offset(float x, float y);
    void advance(float a);
};

} // namespace Orv::GL
