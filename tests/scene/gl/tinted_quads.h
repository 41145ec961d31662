#pragma once
// What the object tests draw with: a program that paints the uniform
// "tint", a small quad, techniques of one tinted pass and a 64×64 target
// read back at clip-space points. Without a camera clip space is object
// space.

#include "flat_vertex.h"
#include "gl_harness.h"

#include "gl/framebuffer.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/render_target.h"

namespace Orv::GL::Testing {

inline const char *const tint_vertex = flat_vertex;

inline const char *const tint_fragment = R"(#version 330
uniform vec4 tint;
out vec4 frag_color;
void main() { frag_color = tint; }
)";

// A quad of side 0.4 around the origin.
inline const char *const small_quad = R"(
vertices VERTEX3
{
    vertex -0.2 -0.2 0; vertex 0.2 -0.2 0; vertex 0.2 0.2 0; vertex -0.2 0.2 0;
};
batch TRIANGLES { indices 0 1 2 0 2 3; };
)";

// A 64×64 target bound and cleared to black.
struct Picture {
    RenderTarget target{64, 64, (RENDER_COLOR, RGB)};

    Picture()
    {
        target.get_framebuffer().bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    ~Picture() { Framebuffer::unbind(); }

    // 0xRRGGBB at clip-space x, y.
    static unsigned at(float x, float y)
    {
        unsigned char rgba[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(int((x + 1) * 32), int((y + 1) * 32), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return unsigned(rgba[0]) << 16 | unsigned(rgba[1]) << 8 | rgba[2];
    }
};

// A technique with one pass for the empty tag in one colour.
struct Tinted {
    ProgramData data;
    Technique technique;

    Tinted(const Program &program, float r, float g, float b)
    {
        data.uniform("tint", r, g, b, 1.0f);
        technique.add_pass(Tag()).set_shader_program(&program, &data);
    }
};

} // namespace Orv::GL::Testing
