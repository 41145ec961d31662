/*
 * Turns the glyph, kerning and ligature tables into text. Glyphs sit in a deque and are found by
 * hash or, below code 128, by index; small kerning pairs sit in a flat grid. build_string decodes
 * the text, folds ligature pairs and emits one strip per glyph while a Pen moves the builder's top
 * matrix inside a MatrixScope; draw_string adds the texture on unit 0 and an Immediate builder.
 */
#include "gl/scene/font.h"

#include "core/exceptions.h"
#include "gl/matrix.h"
#include "gl/matrix_stack.h"
#include "gl/scene/immediate.h"
#include "gl/scene/primitive_builder.h"
#include "gl/texture2d.h"
#include "gl/vertex_format.h"
#include "strings/format.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace Orv::GL {

namespace {

// Pops the builder's matrix stack on every way out.
class MatrixScope {
public:
    // The pop also runs when decoding throws partway, so the stack keeps its depth.
    explicit MatrixScope(PrimitiveBuilder &b): builder(b) { builder.matrix.push(); }
    ~MatrixScope() { builder.matrix.pop(); }
    MatrixScope(const MatrixScope &) = delete;
    MatrixScope &operator=(const MatrixScope &) = delete;

private:
    PrimitiveBuilder &builder;
};

// The builder's matrix as the pen moves: each step multiplies it by
// translation(x, 0, 0) without the full product's 64 multiplications, and
// for finite elements gives the product's result to the bit (its sums turn
// a zero's sign positive, hence the 0 + c). Kept here rather than read back
// from the stack, which only the build changes meanwhile.
class Pen {
public:
    explicit Pen(const Matrix &top) : m(top)
    {
        float *e = m.data();
        for (unsigned i = 0; i < 12; ++i)
            e[i] = 0.0f + e[i];
    }

    void advance(MatrixStack &stack, float x)
    {
        float *e = m.data();
        // Only column 3 changes, to column 0 times x plus column 3: with column 0 = (2, 0, 0, 0),
        // column 3 = (1, 5, 0, 1) and x = 3 it becomes (7, 5, 0, 1).
        for (unsigned r = 0; r < 4; ++r)
            e[12 + r] = 0.0f + e[r] * x + e[4 + r] * 0.0f + e[8 + r] * 0.0f + e[12 + r];
        stack.load(m);
    }

private:
    Matrix m;
};

// Returns the next code, skipping rejected sequences, or 0 at the end; a decoded code 0 looks like
// the end, so callers stop there.
unsigned decode_next(const std::string &text, Font::Decoder &decoder, Font::Decoder::iterator &cursor)
{
    // A skipped sequence gives no_char without reaching the end.
    while (cursor != text.end()) {
        StringCodec::unichar c = decoder.decode_char(text, cursor);
        if (c != StringCodec::no_char)
            return unsigned(c);
    }
    return 0;
}

} // namespace

Font::Font() = default;

Font::~Font() = default;

void Font::set_texture(const Texture2D &t)
{
    // keep makes the pointer refer without owning; the loader's inline texture is assigned without
    // it and owned.
    texture = &t;
    texture.keep();
}

const Texture2D &Font::get_texture() const
{
    if (!texture)
        throw std::logic_error("No texture");
    return *texture;
}

void Font::add_glyph(const Glyph &glyph)
{
    if (!insert_glyph(glyph))
        throw key_error(glyph.code);
}

bool Font::insert_glyph(const Glyph &glyph)
{
    if (glyphs.find(glyph.code))
        return false;
    // The deque keeps earlier glyphs in place, so the pointers in both indexes stay valid.
    const Glyph *stored = &glyph_store.emplace_back(glyph);
    glyphs.emplace(glyph.code, stored);
    if (glyph.code < ascii)
        ascii_glyphs[glyph.code] = stored;
    return true;
}

void Font::set_kerning(unsigned first, unsigned second, float distance)
{
    // As 128 is a power of two, the OR reaches it exactly when either code does: 65 | 200 = 201 is
    // hashed, while 65 | 86 = 87 uses the grid.
    if ((first | second) >= ascii) {
        kerning.insert_or_assign(kerning.pair_key(first, second), distance);
        return;
    }
    // Row 0 is the shared -0 row, so 0 means no row yet; the first code with pairs gets row 1 (128
    // / 128) and the grid grows to 256 floats. At most 128 rows are added, which fits a byte.
    if (!ascii_rows[first]) {
        ascii_rows[first] = std::uint8_t(ascii_kerning.size() / ascii);
        ascii_kerning.resize(ascii_kerning.size() + ascii, -0.0f);
    }
    ascii_kerning[ascii_rows[first] * ascii + second] = distance;
}

void Font::set_ligature(unsigned first, unsigned second, unsigned code)
{
    // The bit spares build_string the hash lookup for small codes that start nothing; 'f' (102)
    // sets bit 38 of word 1.
    ligatures.insert_or_assign(ligatures.pair_key(first, second), code);
    if (first < ascii)
        ligature_firsts[first / 64] |= std::uint64_t(1) << first % 64;
}

float Font::get_glyph_advance(unsigned code, unsigned next) const
{
    const Glyph *g = find_glyph(code);
    if (!g)
        return 0;
    float advance = g->advance;
    if (next)
        advance += find_kerning(code, next);
    return advance;
}

unsigned Font::get_ligature(unsigned first, unsigned second) const
{
    const unsigned *l = ligatures.find(ligatures.pair_key(first, second));
    return l ? *l : 0;
}

// Each code adds its advance plus its kerning with the code after it; the last meets 0 and gets
// none, so "AV" gives advance(A) + kerning(A, V) + advance(V).
float Font::get_string_width(const std::string &text, Decoder &decoder) const
{
    Decoder::iterator cursor = text.begin();
    float width = 0;
    unsigned c = decode_next(text, decoder, cursor);
    while (c) {
        unsigned next = decode_next(text, decoder, cursor);
        width += get_glyph_advance(c, next);
        c = next;
    }
    return width;
}

void Font::build_glyph(const Glyph &g, PrimitiveBuilder &builder) const
{
    // The corners zigzag left, left, right, right so the strip's two triangles cover the quad; y2
    // pairs with off_y + h, and y1 with off_y.
    builder.begin(TRIANGLE_STRIP);
    builder.texcoord(g.x1, g.y2);
    builder.vertex(g.off_x, g.off_y + g.h);
    builder.texcoord(g.x1, g.y1);
    builder.vertex(g.off_x, g.off_y);
    builder.texcoord(g.x2, g.y2);
    builder.vertex(g.off_x + g.w, g.off_y + g.h);
    builder.texcoord(g.x2, g.y1);
    builder.vertex(g.off_x + g.w, g.off_y);
    builder.end();
}

void Font::build_string(const std::string &text, Decoder &decoder, PrimitiveBuilder &builder) const
{
    MatrixScope scope(builder);
    Pen pen(builder.matrix.top());
    Decoder::iterator cursor = text.begin();
    unsigned current = 0;
    // The glyph drawn last and its code, kept to spare a second lookup of
    // its advance.
    const Glyph *drawn = nullptr;
    unsigned drawn_code = 0;
    while (true) {
        if (!current) {
            current = decode_next(text, decoder, cursor);
            if (!current)
                break;
        }
        unsigned next = decode_next(text, decoder, cursor);
        if (!ligatures.empty() && may_start_ligature(current)) {
            // Both codes give way to the ligature, and next becomes 0 so the code after the pair
            // is decoded fresh; "fi" with a ligature X draws only X.
            if (unsigned lig = get_ligature(current, next)) {
                current = lig;
                next = 0;
            }
        }
        // A code without a glyph draws nothing and moves nothing; kerning pairs the last drawn
        // glyph with this one.
        if (const Glyph *g = find_glyph(current)) {
            if (drawn)
                pen.advance(builder.matrix, drawn->advance + find_kerning(drawn_code, current));
            build_glyph(*g, builder);
            drawn = g;
            drawn_code = current;
        }
        current = next;
    }
}

void Font::draw_string(const std::string &text, Decoder &decoder, const float color[4]) const
{
    // Thrown before anything is bound, so a font without a texture changes no state.
    const Texture2D &tex = get_texture();
    const Texture *before = Texture::query_binding(0);
    tex.bind_to(0, true);
    // Unit 0 gets back what it held, also when the text is refused.
    struct Restore {
        const Texture *before;
        ~Restore()
        {
            if (before)
                before->bind_to(0, true);
            else
                Texture::unbind_from(0);
        }
    } restore{before};
    // Declared after restore, so it is destroyed before the old binding comes back.
    Immediate immediate((TEXCOORD2, COLOR4_UBYTE, VERTEX2));
    immediate.color(color[0], color[1], color[2], color[3]);
    build_string(text, decoder, immediate);
}

Font::Loader::Loader(Font &font): CollectionObjectLoader(font)
{
    init();
}

Font::Loader::Loader(Font &font, DataFile::Collection &collection): CollectionObjectLoader(font, collection)
{
    init();
}

void Font::Loader::init()
{
    add("native_size", &Loader::native_size);
    add("ascent", &Loader::ascent);
    add("cap_height", &Loader::cap_height);
    add("descent", &Loader::descent);
    add("texture", &Loader::texture_inline);
    add("texture", &Loader::texture_named);
    add("glyph", &Loader::glyph);
    add("kerning", &Loader::kerning);
    add("ligature", &Loader::ligature);
    add("x_height", &Loader::x_height);
}

void Font::Loader::native_size(float v)
{
    obj->native_size = v;
}

void Font::Loader::ascent(float v)
{
    obj->ascent = v;
}

void Font::Loader::cap_height(float v)
{
    obj->cap_height = v;
}

void Font::Loader::descent(float v)
{
    obj->descent = v;
}

void Font::Loader::x_height(float v)
{
    obj->x_height = v;
}

void Font::Loader::texture_inline()
{
    // A failing block frees the texture through the unique_ptr; the raw pointer is assigned
    // without keep, so the font owns it.
    auto t = std::make_unique<Texture2D>();
    Texture2D::Loader loader(*t);
    load_sub_with(loader);
    obj->texture = t.release();
}

void Font::Loader::texture_named(const std::string &name)
{
    obj->set_texture(*get_collection().get<Texture2D>(name));
}

void Font::Loader::glyph(unsigned code)
{
    Glyph g;
    // insert_glyph's false for a present code is ignored, so the first glyph stays.
    g.code = code;
    load_sub(g);
    obj->insert_glyph(g);
}

void Font::Loader::kerning(unsigned first, unsigned second, float distance)
{
    obj->set_kerning(first, second, distance);
}

void Font::Loader::ligature(unsigned first, unsigned second, unsigned code)
{
    obj->set_ligature(first, second, code);
}

Font::Glyph::Loader::Loader(Glyph &glyph): ObjectLoader(glyph)
{
    add("texcoords", &Loader::texcoords);
    add("size", &Loader::size);
    add("offset", &Loader::offset);
    add("advance", &Loader::advance);
}

void Font::Glyph::Loader::texcoords(float x1, float y1, float x2, float y2)
{
    // Written as a test of being inside, so that NaN is refused too.
    for (float t: {x1, y1, x2, y2})
        if (!(t >= 0 && t <= 1))
            throw std::out_of_range(format("texcoords %g %g %g %g reach outside the atlas, 0 to 1", x1, y1, x2, y2));
    obj->x1 = x1;
    obj->y1 = y1;
    obj->x2 = x2;
    obj->y2 = y2;
}

void Font::Glyph::Loader::size(float w, float h)
{
    obj->w = w;
    obj->h = h;
}

void Font::Glyph::Loader::offset(float x, float y)
{
    obj->off_x = x;
    obj->off_y = y;
}

void Font::Glyph::Loader::advance(float a)
{
    obj->advance = a;
}

} // namespace Orv::GL
