// Applying an unchanged program data set to the standard program with
// texture, material and lighting (three default-block values, three named
// blocks), against the same glUniform*v and glBindBufferRange calls made by
// hand with the values and ranges the set uses.
// Needs a display: run under xvfb-run -a -s '-screen 0 1280x720x24'.
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/matrix.h"
#include "gl/programs/program.h"
#include "gl/programs/program_builder.h"
#include "gl/programs/program_data.h"
#include "gl_screen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Orv::GL;
using Orv::Bench::screen;

struct Scene {
    Scene()
    {
        screen();
        ProgramBuilder::StandardFeatures features;
        features.texture = true;
        features.material = true;
        features.lighting = true;
        program = std::make_unique<Program>(features);
        const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        data.uniform("projection_matrix", Matrix());
        data.uniform("eye_obj_matrix", Matrix());
        data.uniform_matrix3("eye_obj_normal_matrix", identity3);
        data.uniform("diffuse_map", 0);
        data.uniform("ambient_color", Color(0.2f, 0.2f, 0.2f, 1.0f));
        data.uniform("material.ambient", Color(1, 1, 1, 1));
        data.uniform("material.diffuse", Color(0.5f, 0.5f, 0.5f, 1.0f));
        data.uniform("light_sources[0].position", 0.0f, 0.8660254f, 0.5f, 0.0f);
        data.uniform("light_sources[0].diffuse", Color(1, 1, 1, 1));
        program->bind();
        data.apply();
    }

    std::unique_ptr<Program> program;
    ProgramData data;
};

Scene &scene()
{
    static Scene s;
    return s;
}

void BM_ProgramDataApply(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _: state)
        s.data.apply();
    ::glFinish();
}

// One named block's range as the set left it bound.
struct Range {
    GLuint point;
    GLint buffer, start, size;
};

void BM_HandCalls(benchmark::State &state)
{
    Scene &s = scene();
    const Program &program = *s.program;
    std::vector<Range> ranges;
    for (const auto &[name, block]: program.get_uniform_blocks()) {
        if (block.bind_point < 0)
            continue;
        Range r{GLuint(block.bind_point), 0, 0, 0};
        glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, r.point, &r.buffer);
        glGetIntegeri_v(GL_UNIFORM_BUFFER_START, r.point, &r.start);
        glGetIntegeri_v(GL_UNIFORM_BUFFER_SIZE, r.point, &r.size);
        ranges.push_back(r);
    }
    const Matrix identity;
    const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int unit = 0;
    const int map = program.get_uniform_location("diffuse_map");
    const int eye = program.get_uniform_location("eye_obj_matrix");
    const int normal = program.get_uniform_location("eye_obj_normal_matrix");
    for (auto _: state) {
        glUniform1iv(map, 1, &unit);
        glUniformMatrix4fv(eye, 1, GL_FALSE, identity.data());
        glUniformMatrix3fv(normal, 1, GL_FALSE, identity3);
        for (const Range &r: ranges)
            glBindBufferRange(GL_UNIFORM_BUFFER, r.point, GLuint(r.buffer), r.start, r.size);
    }
    ::glFinish();
    state.counters["named_blocks"] = double(ranges.size());
}

BENCHMARK(BM_ProgramDataApply);
BENCHMARK(BM_HandCalls);

} // namespace
