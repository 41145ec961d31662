#pragma once
// A floor meeting a wall, for the occlusion picture and bench/postprocess:
// a floor whose top is y = 0, a wall whose front is z = -3 and top y = 1.5,
// and a camera above the floor looking down at the crease with sky above
// the wall. Also a program that draws white on the standard matrices.

#include "flat_vertex.h"
#include "gl/programs/program.h"
#include "gl/render/renderable.h"
#include "gl/render/renderer.h"
#include "gl/scene/box_builder.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/vertex_format.h"

namespace Orv::GL::Testing {

inline const char *const white_vertex = flat_vertex;

inline const char *const white_fragment = R"(#version 330
out vec4 frag_color;
void main() { frag_color = vec4(1.0); }
)";

// Drawn with the program given, in every pass.
class Crease: public Renderable {
public:
    explicit Crease(const Program &program) : program(program)
    {
        using V = BoxBuilder::Vector3;
        BoxBuilder(V(-6, -1, -12), V(12, 1, 14)).build(floor);
        BoxBuilder(V(-6, 0, -4), V(12, 1.5f, 1)).build(wall);
    }

    void render(Renderer &renderer, const Tag &) const override
    {
        renderer.push_state();
        renderer.set_shader_program(&program);
        floor.draw(renderer);
        wall.draw(renderer);
        renderer.pop_state();
    }

    static void place(Camera &camera, float aspect)
    {
        camera.set_aspect_ratio(aspect);
        camera.set_depth_clip(0.5f, 30);
        camera.set_position(Camera::Vector3(0, 2, 2));
        camera.set_look_direction(Camera::Vector3(0, -1, -2.5f));
    }

private:
    const Program &program;
    Mesh floor{(NORMAL3, VERTEX3)};
    Mesh wall{(NORMAL3, VERTEX3)};
};

} // namespace Orv::GL::Testing
