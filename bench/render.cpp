// 2,000 small quads drawn through the renderer as a scene draws them (push,
// transform, per-object data, draw, pop) with a plain program, against the
// same GL calls made by hand; and one object drawn 2,000 times in one state
// against a bare glDrawRangeElements loop. Each iteration ends with
// glFinish. A counting operator new reports allocations per draw in the
// steady loop ("allocs_per_draw").
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "core/matrix.h"
#include "datafile/parser.h"
#include "gl/batch.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/matrix.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/renderer.h"
#include "gl/scene/camera.h"
#include "gl/scene/mesh.h"
#include "gl/vertex_setup.h"
#include "gl_screen.h"
#include "../tests/scene/allocation_count.h"
#include "io/memory.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orv::GL;
using Orv::Bench::screen;

// The objects sit in a grid of 50 per row, so 2,000 of them make 40 rows.
constexpr int object_count = 2000;

// Reads all four standard matrices and a into its output, so that every uniform the benchmarks set
// is used by the shader.
const char *const vertex_source = R"(#version 330
layout(location = 0) in vec4 vertex;
layout(location = 2) in vec3 normal;
uniform mat4 projection_matrix;
uniform mat4 eye_world_matrix;
uniform mat4 eye_obj_matrix;
uniform mat3 eye_obj_normal_matrix;
uniform float a;
out vec4 color;
void main()
{
    vec3 n = eye_obj_normal_matrix * normal;
    color = vec4(a, n.z, eye_world_matrix[0][0], 1.0);
    gl_Position = projection_matrix * eye_obj_matrix * vertex;
}
)";

const char *const fragment_source = R"(#version 330
in vec4 color;
out vec4 frag_color;
void main() { frag_color = color; }
)";

// A quad of a few pixels.
const char *const quad_text = R"(
vertices NORMAL3 VERTEX3
{
    normal 0 0 1;
    vertex -0.01 -0.01 0; vertex 0.01 -0.01 0; vertex 0.01 0.01 0; vertex -0.01 0.01 0;
};
batch TRIANGLES { indices 0 1 2 0 2 3; };
)";

// Built once through scene() and shared by all four benchmarks: the program, the quad mesh, the
// camera, and each object's matrix and ProgramData.
struct Scene {
    Scene()
    {
        // The body runs after every member is initialised, gl among them, so the program and the
        // mesh are made with a context current.
        program = std::make_unique<Program>(vertex_source, fragment_source);
        Orv::IO::Memory in(quad_text, unsigned(std::string(quad_text).size()));
        Orv::DataFile::Parser parser(in, "quad");
        Mesh::Loader loader(quad);
        loader.load(parser);
        camera.set_position({0, 0, 3});
        camera.set_aspect_ratio(1);
        // Reserving both vectors keeps push_back and emplace_back from reallocating during the
        // loop.
        objects.reserve(object_count);
        data.reserve(object_count);
        for (int i = 0; i < object_count; ++i) {
            // Example: for i = 1234, the column is 34 and x = 34 × 0.04 − 1 = 0.36; the row is 24
            // and y = 24 × 0.05 − 1 = 0.2.
            objects.push_back(Matrix::translation(float(i % 50) * 0.04f - 1, float(i / 50) * 0.05f - 1, 0));
            data.emplace_back();
            // Each object has its own set with a = i / 2000; object 1000 gets 0.5.
            data.back().uniform("a", float(i) / object_count);
        }
        // Uploads the buffers that the hand-made loops draw from.
        Renderer renderer(&camera);
        renderer.set_shader_program(program.get());
        quad.draw(renderer);
    }

    // First, so that the mesh is made with a context current.
    Orv::Bench::GLScreen &gl = screen();
    std::unique_ptr<Program> program;
    Mesh quad;
    Camera camera;
    std::vector<Matrix> objects;
    std::vector<ProgramData> data;
};

// A function-local static, made by whichever benchmark calls first and reused by the rest.
Scene &scene()
{
    static Scene s;
    return s;
}

// Allocations counted since before, divided by draws; 40,000 allocations over 20,000 draws report
// 2.
void report_allocations(benchmark::State &state, long long before, long long draws)
{
    state.counters["allocs_per_draw"] = double(Orv::Testing::allocation_count() - before) / double(draws);
}

void BM_RendererObjects(benchmark::State &state)
{
    Scene &s = scene();
    Renderer renderer(&s.camera);
    renderer.set_shader_program(s.program.get());
    // Each object pushes state, adds its transform and data, draws and pops, so the next object
    // starts from the renderer's base state with the program set once outside.
    auto draw_all = [&] {
        for (int i = 0; i < object_count; ++i) {
            renderer.push_state();
            renderer.transform(s.objects[i]);
            renderer.add_shader_data(s.data[i]);
            s.quad.draw(renderer);
            renderer.pop_state();
        }
        ::glFinish();
    };
    // One round first, so that the steady loop is measured.
    draw_all();
    // Taken after the warm-up round, so that round's allocations are left out of the count.
    const long long before = Orv::Testing::allocation_count();
    long long draws = 0;
    for (auto _: state) {
        draw_all();
        draws += object_count;
    }
    report_allocations(state, before, draws);
    renderer.end();
}

// What the renderer's draws leave in the call log, made by hand: the four
// standard matrices, the object's value and the draw.
void BM_HandObjects(benchmark::State &state)
{
    Scene &s = scene();
    const Program &program = *s.program;
    const int projection = program.get_uniform_location("projection_matrix");
    const int eye_world = program.get_uniform_location("eye_world_matrix");
    const int eye_obj = program.get_uniform_location("eye_obj_matrix");
    const int eye_obj_normal = program.get_uniform_location("eye_obj_normal_matrix");
    const int a = program.get_uniform_location("a");
    // The quad's text defines one batch, so the first is the only one.
    const Batch &batch = s.quad.get_batches().front();
    const GLenum type = GLenum(batch.get_data_type());
    // In GL, the element offset into the bound index buffer is passed as a pointer value.
    const void *offset = reinterpret_cast<const void *>(std::uintptr_t(batch.get_offset()));
    const Matrix view = s.camera.get_view_matrix();
    Orv::GL::glUseProgram(program.get_id());
    Orv::GL::glBindVertexArray(s.quad.get_vertex_setup()->get_id());
    for (auto _: state) {
        for (int i = 0; i < object_count; ++i) {
            const Matrix modelview = view * s.objects[i];
            // The normal matrix is the transpose of the inverse of the modelview's upper-left 3×3:
            // it is copied into inverse, inverted in place, then transposed into normal.
            Orv::LinAl::Matrix<float, 3, 3> inverse, normal;
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned r = 0; r < 3; ++r)
                    inverse(r, c) = modelview(r, c);
            inverse.invert();
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned r = 0; r < 3; ++r)
                    normal(r, c) = inverse(c, r);
            // All four matrices are uploaded for every object, even those that stay unchanged, to
            // mirror what the renderer's draws send.
            Orv::GL::glUniformMatrix4fv(projection, 1, GL_FALSE, s.camera.get_projection_matrix().data());
            Orv::GL::glUniformMatrix4fv(eye_world, 1, GL_FALSE, view.data());
            Orv::GL::glUniformMatrix4fv(eye_obj, 1, GL_FALSE, modelview.data());
            Orv::GL::glUniformMatrix3fv(eye_obj_normal, 1, GL_FALSE, normal.data());
            const float value = float(i) / object_count;
            Orv::GL::glUniform1fv(a, 1, &value);
            // Vertices 0 to 3 and six indices: the quad's two triangles.
            Orv::GL::glDrawRangeElements(GL_TRIANGLES, 0, 3, 6, type, offset);
        }
        ::glFinish();
    }
    // Unbinding leaves no program or vertex array bound for the benchmarks that run after.
    Orv::GL::glBindVertexArray(0);
    Orv::GL::glUseProgram(0);
}

// State, transform and data are set once before the loop, so each of the 2,000 draws repeats only
// Mesh::draw in an unchanged state.
void BM_RendererSameObject(benchmark::State &state)
{
    Scene &s = scene();
    Renderer renderer(&s.camera);
    // Object 0's data goes with the program here rather than through add_shader_data.
    renderer.set_shader_program(s.program.get(), &s.data[0]);
    renderer.transform(s.objects[0]);
    s.quad.draw(renderer);
    ::glFinish();
    const long long before = Orv::Testing::allocation_count();
    long long draws = 0;
    for (auto _: state) {
        for (int i = 0; i < object_count; ++i)
            s.quad.draw(renderer);
        draws += object_count;
        ::glFinish();
    }
    report_allocations(state, before, draws);
    renderer.end();
}

// The floor for the two renderer benchmarks: the same draw call alone, with no uniforms set.
void BM_BareDrawLoop(benchmark::State &state)
{
    Scene &s = scene();
    const Batch &batch = s.quad.get_batches().front();
    const GLenum type = GLenum(batch.get_data_type());
    const void *offset = reinterpret_cast<const void *>(std::uintptr_t(batch.get_offset()));
    Orv::GL::glUseProgram(s.program->get_id());
    Orv::GL::glBindVertexArray(s.quad.get_vertex_setup()->get_id());
    for (auto _: state) {
        for (int i = 0; i < object_count; ++i)
            Orv::GL::glDrawRangeElements(GL_TRIANGLES, 0, 3, 6, type, offset);
        ::glFinish();
    }
    Orv::GL::glBindVertexArray(0);
    Orv::GL::glUseProgram(0);
}

// Real time is reported because each iteration's glFinish waits on the GPU, which CPU time would
// miss.
BENCHMARK(BM_RendererObjects)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_HandObjects)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RendererSameObject)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_BareDrawLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
