// The dialect fixtures compiled whole, for every target, and checked by the
// validator. A fixture that no other fixture imports is a program; the
// others are its modules, checked through it.

#include "dialect_fixtures.h"

#include "compiled.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace GlslTest;

// A target with the label used in traces and failure messages.
struct NamedTarget {
    const char *name;
    Target target;
};

// Five plain versions, then five GLSL 1.20 targets that each add one extension, so every
// extension's output is printed alone.
std::vector<NamedTarget> targets()
{
    std::vector<NamedTarget> all = {{"4.50", gl(4, 50)}, {"1.50", gl(1, 50)}, {"1.30", gl(1, 30)},
                                    {"1.20", gl(1, 20)}, {"ES 3.00", es(3, 0)}};
    for (const char *extension: {"GL_ARB_uniform_buffer_object", "GL_ARB_explicit_attrib_location",
                                 "GL_EXT_gpu_shader4", "GL_ARB_gpu_shader5", "GL_EXT_texture_array"})
        all.push_back({extension, gl(1, 20, {extension})});
    return all;
}

// Extensions whose texts the validator cannot judge: it lacks the first two
// and refuses "sample" under the third.
bool validator_lacks(const std::string &text)
{
    // Matches the #extension line as the printer writes it, with the name followed directly by a
    // colon.
    for (const char *extension: {"GL_EXT_gpu_shader4", "GL_EXT_texture_array", "GL_ARB_gpu_shader5"}) {
        if (text.find(std::string("#extension ") + extension + ":") != std::string::npos)
            return true;
    }
    return false;
}

// The one text checked by comparison: the multisample fixture's fragment stage for the
// GL_ARB_gpu_shader5 target.
const char *const multisample_fragment_gpu_shader5 = "#version 120\n"
                                                     "#extension GL_ARB_gpu_shader5: require\n"
                                                     "\n"
                                                     "#line 14 1\n"
                                                     "uniform sampler2D pattern;\n"
                                                     "centroid varying vec2 texcoord;\n"
                                                     "sample varying vec4 tint;\n"
                                                     "\n"
                                                     "void main()\n"
                                                     "{\n"
                                                     "  gl_FragColor = texture2D(pattern, texcoord)*tint;\n"
                                                     "}";

TEST(DialectFixtures, EveryStageOfEveryProgramPassesTheValidator)
{
    const std::vector<std::string> programs = DialectFixtures::programs();
    // A floor on the program count, so a wrong or empty directory fails instead of passing with
    // nothing compiled.
    ASSERT_GE(programs.size(), 6u);

    std::vector<Orv::Testing::GlslText> texts;
    std::vector<std::string> labels;
    std::vector<std::string> compared;
    std::vector<std::string> refused;
    std::vector<std::string> without_geometry;
    for (const std::string &program: programs) {
        // A program counts as having a geometry stage when its text contains stage(geometry).
        const bool geometry = DialectFixtures::read(DialectFixtures::directory() / program).find("stage(geometry)") !=
                              std::string::npos;
        for (const NamedTarget &t: targets()) {
            const std::string label = program + " for " + t.name;
            SCOPED_TRACE(label);
            // Geometry shaders came with GLSL 1.50 (ES 3.20).
            if (geometry && (t.target.get_api() == OPENGL_ES || !(t.target.get_glsl_version() >= Orv::GL::Version(1, 50))))
                without_geometry.push_back(label);
            // Compiled compiles in its constructor and may throw, so it is built inside the try
            // through emplace.
            std::optional<DialectFixtures::Compiled> compiled;
            try {
                compiled.emplace(program, t.target);
            } catch (const std::runtime_error &error) {
                refused.push_back(label);
                // The only refusal allowed is a geometry stage on a target below GLSL 1.50 or on
                // ES. The comparison with without_geometry after the loop checks that the two
                // lists match.
                EXPECT_TRUE(std::string(error.what()).starts_with("geometry stage needs GLSL ")) << error.what();
                continue;
            }
            for (Stage &stage: compiled->compiler.get_module()->stages) {
                // Each stage is printed separately; texts the validator cannot judge are compared
                // literally and never reach it.
                std::string text = print(stage, t.target);
                if (validator_lacks(text)) {
                    compared.push_back(label);
                    EXPECT_EQ(text, multisample_fragment_gpu_shader5);
                    continue;
                }
                texts.push_back(glsl_text(stage.type, std::move(text)));
                labels.push_back(label);
            }
        }
    }
    // The one text compared as text; any other is a change to look at.
    EXPECT_EQ(compared, std::vector<std::string>{"multisample.glsl for GL_ARB_gpu_shader5"});
    // Geometry stages only where the target has them, and at least one.
    EXPECT_EQ(refused, without_geometry);
    // Keeps the refusal path exercised: at least one geometry program must meet a target without
    // geometry stages.
    EXPECT_FALSE(refused.empty());

    // All printed stages are validated in one call; checks, texts and labels share indices.
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << labels[i] << "\n" << texts[i].text << "\n" << checks[i].log;
}

} // namespace
