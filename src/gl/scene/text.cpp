/*
 * Keeps a text's glyph mesh in step with its string, alignment and technique. set_text rebuilds
 * the mesh through a builder whose matrix already carries the current alignment. Alignment changes
 * go through realign, which moves the built vertices by the difference.
 */
#include "gl/scene/text.h"

#include "gl/matrix.h"
#include "gl/scene/mesh_builder.h"
#include "gl/texture2d.h"
#include "gl/vertex_format.h"

#include <stdexcept>

namespace Orv::GL {

// Members are built in declaration order, so the mesh exists when the object takes its address.
Text::Text(const Font &f, const Technique *t): font(f), mesh((TEXCOORD2, VERTEX2)), object(&mesh, nullptr)
{
    if (t)
        set_technique(t);
}

Text::~Text() = default;

void Text::set_technique(const Technique *t)
{
    if (!t) {
        object.set_technique(0, nullptr);
        return;
    }
    const Texture2D &texture = font.get_texture();
    // Given the text's own technique, the copy is skipped and only the texture is set again.
    if (t != &technique)
        technique = *t;
    technique.replace_texture("diffuse_map", &texture);
    object.set_technique(0, &technique);
}

void Text::set_text(const std::string &text, Font::Decoder &decoder)
{
    // Measuring decodes the whole string, so a refused one changes nothing.
    const float new_width = font.get_string_width(text, decoder);
    mesh.clear();
    width = new_width;
    MeshBuilder builder(mesh);
    // Example: CENTER with a width of 40 moves every glyph 20 to the left, and the vertical offset
    // is added to every y.
    builder.matrix *= Matrix::translation(-horizontal_align * width, vertical_offset, 0);
    font.build_string(text, decoder, builder);
}

void Text::set_alignment(HorizontalAlign horizontal, VerticalAlign vertical)
{
    float fraction;
    switch (horizontal) {
    case LEFT: fraction = 0; break;
    case CENTER: fraction = 0.5f; break;
    case RIGHT: fraction = 1; break;
    default: throw std::invalid_argument("Text::set_alignment");
    }
    float offset;
    switch (vertical) {
    case DESCENT: offset = font.get_descent(); break;
    case BASELINE: offset = 0; break;
    // Example: a cap height of 10 gives -5, which puts the middle of the capital letters on the
    // origin.
    case MIDDLE: offset = -font.get_cap_height() / 2; break;
    case ASCENT: offset = -font.get_ascent(); break;
    default: throw std::invalid_argument("Text::set_alignment");
    }
    realign(fraction, offset);
}

void Text::set_alignment(float fraction, float height)
{
    realign(fraction, -height);
}

void Text::clear()
{
    mesh.clear();
    width = 0;
}

void Text::render(Renderer &renderer, const Tag &tag) const
{
    object.render(renderer, tag);
}

void Text::realign(float fraction, float offset)
{
    if (fraction == horizontal_align && offset == vertical_offset)
        return;
    // Example: a width of 40 going from LEFT to RIGHT gives dx = (0 - 1) x 40 = -40.
    const float dx = (horizontal_align - fraction) * width;
    const float dy = offset - vertical_offset;
    // The offset counts floats, since it is added to a float pointer.
    const int position = mesh.get_vertices().get_format().offset(VERTEX2);
    const unsigned count = mesh.get_n_vertices();
    for (unsigned i = 0; i < count; ++i) {
        float *v = mesh.modify_vertex(i) + position;
        v[0] += dx;
        v[1] += dy;
    }
    horizontal_align = fraction;
    vertical_offset = offset;
}

} // namespace Orv::GL
