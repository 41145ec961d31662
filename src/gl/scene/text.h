#pragma once
// A renderable line of text: the glyph quads of its string in a mesh of its
// own (TEXCOORD2, VERTEX2, no resource manager), drawn through an object
// whose level 0 has that mesh and the text's copy of a technique, with the
// font's texture in every "diffuse_map" slot.
//
// The string is aligned to the origin: horizontally by a fraction of its
// width left of the origin, vertically by an offset added to every y. The
// vertices are built aligned; realigning edits them in place, and the mesh
// uploads them at its next draw. Aligning to DESCENT adds the font's
// descent, so it lowers the text for a font whose descent is negative.
//
// The font is not owned and must outlive the text. Errors: std::logic_error
// "No texture" from set_technique with a textureless font, "no technique"
// from render without one; std::invalid_argument "Text::set_alignment" for
// an unknown alignment; set_text passes the decoder's errors and then keeps
// the string it had.

#include "gl/render/renderable.h"
#include "gl/render/technique.h"
#include "gl/scene/font.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"

#include <string>

namespace Orv::GL {

// Fixed to int, so that a value out of the list (a cast from outside) is
// defined and set_alignment can refuse it.
enum HorizontalAlign: int { LEFT, CENTER, RIGHT };
enum VerticalAlign: int { DESCENT, BASELINE, MIDDLE, ASCENT };

class Text: public Renderable {
public:
    explicit Text(const Font &font, const Technique *technique = nullptr);
    ~Text() override;
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    // Null draws with no technique; otherwise a copy of it, with the font's
    // texture in its "diffuse_map" slots.
    void set_technique(const Technique *technique);
    void set_text(const std::string &text, Font::Decoder &decoder);
    void set_alignment(HorizontalAlign horizontal, VerticalAlign vertical);
    // The point at height above the baseline lies on the origin.
    void set_alignment(float fraction, float height);
    void clear();

    float get_width() const { return width; }
    const Mesh &get_mesh() const { return mesh; }

    void render(Renderer &renderer, const Tag &tag) const override;

private:
    void realign(float fraction, float offset);

    const Font &font;
    Mesh mesh;
    Object object;
    Technique technique;
    float horizontal_align = 0;
    float vertical_offset = 0;
    float width = 0;
};

} // namespace Orv::GL
