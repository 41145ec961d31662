// Every standard feature combination, compiled and linked on the scenario's
// context, with its texts checked by the validator. Each scenario runs in two
// processes: one light and one clip plane, then three lights and two planes.

#include "standard_testing.h"

#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "support/glslang.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Orv::GL::Testing {
namespace {

using Orv::Testing::GlslText;
using Orv::Testing::validate_glsl;

// Texture, material, fog, shadow, reflection and clipping, each on or off,
// with lighting off; then the same with lighting on and skylight, specular
// and normal_map each on or off.
std::vector<Features> letter_sets()
{
    std::vector<Features> sets;
    for (unsigned lit = 0; lit < 2; ++lit) {
        for (unsigned bits = 0; bits < (lit ? 512U : 64U); ++bits) {
            Features f;
            f.texture = bits & 1;
            f.material = bits & 2;
            f.fog = bits & 4;
            f.shadow = bits & 8;
            f.reflection = bits & 16;
            f.clipping = bits & 32;
            f.lighting = lit;
            f.skylight = bits & 64;
            f.specular = bits & 128;
            f.normal_map = bits & 256;
            sets.push_back(f);
        }
    }
    return sets;
}

// The attribute and fragment-data locations every linked program must show.
std::string check_names(const Features &f, const Program &program)
{
    const GLuint id = program.get_id();
    const bool builtins = f.legacy;
    struct Expected {
        const char *name;
        bool active;
        int location;
    };
    const Expected expected[] = {
        {"vertex", !builtins, 0},
        {"normal", !builtins && (f.lighting || f.reflection), 2},
        {"color", !builtins && f.material && !f.lighting, 3},
        {"texcoord", !builtins && (f.texture || (f.lighting && f.normal_map)), 8},
        {"tangent", f.lighting && f.normal_map, 4},
        {"binormal", f.lighting && f.normal_map, 5},
    };
    std::string wrong;
    for (const Expected &e: expected) {
        const int location = glGetAttribLocation(id, e.name);
        if (location != (e.active ? e.location : -1))
            wrong += std::string(" ") + e.name + " at " + std::to_string(location);
    }
    if (!f.legacy && glGetFragDataLocation(id, "frag_color") != 0)
        wrong += " frag_color at " + std::to_string(glGetFragDataLocation(id, "frag_color"));
    if (f.legacy && !program.uses_legacy_variables())
        wrong += " no legacy variables";
    return wrong.empty() ? std::string() : "names:" + wrong;
}

struct Failure {
    std::string name;
    std::string what;
    Sources sources;
};

// Compiles and links each letter set at these counts (only the sets with
// lighting or clipping when the counts are above one), and the fragment
// text of each with geometry; then validates all texts in one run.
void check_combinations(unsigned lights, unsigned planes)
{
    std::vector<Failure> failures;
    std::vector<GlslText> texts;
    std::vector<std::function<void(const std::string &)>> on_invalid;
    unsigned count = 0;
    for (Features f: letter_sets()) {
        if ((lights > 1 || planes > 1) && !f.lighting && !f.clipping)
            continue;
        f.max_lights = lights;
        f.max_clip_planes = planes;
        ++count;
        Features with_geometry = f;
        with_geometry.geometry = true;
        const std::string name = name_of(f);
        Sources sources;
        Sources geometry_sources;
        try {
            sources = sources_of(f);
            geometry_sources = sources_of(with_geometry);
        } catch (const std::exception &error) {
            failures.push_back({name, std::string("texts: ") + error.what(), sources});
            continue;
        }
        auto fail = [&failures, name, sources](const std::string &what) { failures.push_back({name, what, sources}); };
        if (geometry_sources.vertex != sources.vertex)
            fail("the vertex text changes with geometry:\n" + geometry_sources.vertex);
        try {
            Program program;
            ProgramBuilder(f).add_shaders(program);
            program.link();
            const std::string names = check_names(f, program);
            if (!names.empty())
                fail(names);
        } catch (const std::exception &error) {
            fail(std::string("link: ") + error.what());
        }
        try {
            FragmentShader shader(geometry_sources.fragment);
        } catch (const std::exception &error) {
            fail(std::string("fragment with geometry: ") + error.what() + "\n" + geometry_sources.fragment);
        }
        texts.push_back({"vert", sources.vertex});
        on_invalid.push_back([fail](const std::string &log) { fail("validator, vertex:\n" + log); });
        texts.push_back({"frag", sources.fragment});
        on_invalid.push_back([fail](const std::string &log) { fail("validator, fragment:\n" + log); });
        texts.push_back({"frag", geometry_sources.fragment});
        on_invalid.push_back([fail, geometry_sources](const std::string &log) {
            fail("validator, fragment with geometry:\n" + log + geometry_sources.fragment);
        });
    }
    const std::vector<Orv::Testing::GlslCheck> checks = validate_glsl(texts);
    for (std::size_t i = 0; i < checks.size(); ++i)
        if (!checks[i].valid)
            on_invalid[i](checks[i].log);

    EXPECT_EQ(count, lights > 1 || planes > 1 ? 544U : 576U);
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures";
    // Whole texts for the first few; the names of all.
    const std::size_t shown = 12;
    for (std::size_t i = 0; i < failures.size(); ++i) {
        if (i < shown)
            ADD_FAILURE() << failures[i].name << ": " << failures[i].what << "\n" << show(failures[i].sources);
        else
            ADD_FAILURE() << failures[i].name << ": " << failures[i].what.substr(0, failures[i].what.find('\n'));
    }
}

using StandardCore = Orv::Testing::GLTest;
using StandardCore32 = Orv::Testing::GLTest;
using StandardPlainUniforms = Orv::Testing::GLTest;
using StandardLegacy = Orv::Testing::GLTest;

TEST_F(StandardCore, OneLightOnePlane) { check_combinations(1, 1); }
TEST_F(StandardCore, ThreeLightsTwoPlanes) { check_combinations(3, 2); }
TEST_F(StandardCore32, OneLightOnePlane) { check_combinations(1, 1); }
TEST_F(StandardCore32, ThreeLightsTwoPlanes) { check_combinations(3, 2); }
TEST_F(StandardPlainUniforms, OneLightOnePlane) { check_combinations(1, 1); }
TEST_F(StandardPlainUniforms, ThreeLightsTwoPlanes) { check_combinations(3, 2); }
TEST_F(StandardLegacy, OneLightOnePlane) { check_combinations(1, 1); }
TEST_F(StandardLegacy, ThreeLightsTwoPlanes) { check_combinations(3, 2); }

} // namespace
} // namespace Orv::GL::Testing
