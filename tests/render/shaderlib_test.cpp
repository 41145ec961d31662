// The built-in shader modules compiled for given targets: every emitted
// stage passes glslangValidator, and what the modules promise about their
// outputs holds.

#include "shaderlib_modules.h"

#include "datafile/builtin_source.h"
#include "gl/programs/compiler/emit/formatter.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/compiler/syntax/syntax.h"
#include "gl/resources.h"
#include "gl/shaderlib.h"
#include "io/seekable.h"
#include "support/read_all.h"
#include "strings/regex.h"
#include "support/glslang.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace Orv::GL {
namespace {

using Testing::GlslText;
using Testing::read_all;
using Target = ProgramCompiler::Target;

// These are the ten module files that the builtins must provide.
const std::vector<std::string> module_names{
    "ambientocclusion.glsl", "ambientocclusion_combine.glsl", "ambientocclusion_occlude.glsl",
    "bloom.glsl",            "bloom_blur.glsl",               "bloom_combine.glsl",
    "colorcurve.glsl",       "orv_interface.glsl",            "postprocess.glsl",
    "singlepass.glsl"};

std::string builtin_text(const std::string &name)
{
    // open returns null for a missing name, so a missing module yields "", which the check in
    // GetBuiltinsHoldsTheTenModules catches.
    std::unique_ptr<IO::Seekable> io(Resources::get_builtins().open(name));
    return io ? read_all(*io) : std::string();
}

Target gl(unsigned major, unsigned minor)
{
    return Target(OPENGL, Version(major, minor));
}

struct Emitted {
    // "vert" or "frag" with the stage's text.
    std::vector<GlslText> texts;
};

// The text is compiled as "main", each resulting stage is formatted for the same target, and every
// stage that is not a vertex stage is labelled "frag".
Emitted compile(const std::string &text, const Target &target)
{
    ProgramCompiler compiler(target);
    compiler.compile(text, "main");
    Emitted emitted;
    for (ProgramSyntax::Stage &stage: compiler.get_module()->stages) {
        ProgramCompiler::Formatter formatter(target);
        formatter.apply(stage);
        emitted.texts.push_back({stage.type == ProgramSyntax::VERTEX ? "vert" : "frag", formatter.get_formatted()});
    }
    return emitted;
}

// Collects texts under a label, each distinct text once, and validates
// them all in one run.
class Validation {
public:
    // Texts are deduplicated by stage plus text, so an output shared by many switch sets is
    // validated once under the label of the first set that produced it.
    void add(const std::string &label, const Emitted &emitted)
    {
        for (const GlslText &text: emitted.texts) {
            // GLSL forbids arrays of size zero, so no emitted text may declare one; the fixed_size
            // 0 programs test exactly this.
            EXPECT_FALSE(zero_size.match(text.text)) << label << ":\n" << text.text;
            if (seen.insert(text.stage + text.text).second) {
                texts.push_back(text);
                labels.push_back(label);
            }
        }
    }

    void run()
    {
        // Results are compared by index with labels and texts, pairing check i with the i-th text
        // that was added.
        const std::vector<Testing::GlslCheck> checks = Testing::validate_glsl(texts);
        for (std::size_t i = 0; i < checks.size(); ++i)
            EXPECT_TRUE(checks[i].valid) << labels[i] << "\n" << checks[i].log << texts[i].text;
    }

private:
    // The pattern matches a bracket holding only 0, with optional spaces, followed by a semicolon.
    const Regex zero_size{R"(\[ *0 *\] *;)"};
    std::set<std::string> seen;
    std::vector<GlslText> texts;
    std::vector<std::string> labels;
};

std::string target_label(unsigned version)
{
    // The version is split into major and minor for the label: 450 becomes "4.50" and 120 becomes
    // "1.20".
    return std::to_string(version / 100) + "." + std::to_string(version % 100);
}

TEST(BuiltinShaderlib, GetBuiltinsHoldsTheTenModules)
{
    for (const std::string &name: module_names)
        EXPECT_NE(builtin_text(name), "") << name;
    // The compiler's source for imports without a collection is the same.
    EXPECT_EQ(&ProgramCompiler::get_builtin_source(), &Resources::get_builtins());
}

TEST(BuiltinShaderlib, RegisteringAgainReplaces)
{
    // The original text is kept so the test can check that init_builtin_shaderlib restores it.
    const std::string original = builtin_text("singlepass.glsl");
    DataFile::BuiltinSource &source = Resources::get_builtins();
    source.add_object("singlepass.glsl", "uniform float replaced;\n");
    std::unique_ptr<IO::Seekable> replaced(source.open("singlepass.glsl"));
    EXPECT_EQ(read_all(*replaced), "uniform float replaced;\n");
    // Running init_builtin_shaderlib again writes the module texts once more, overwriting the
    // object added above.
    init_builtin_shaderlib(source);
    std::unique_ptr<IO::Seekable> again(source.open("singlepass.glsl"));
    EXPECT_EQ(read_all(*again), original);
    // get_builtins registers on every call.
    Resources::get_builtins().add_object("postprocess.glsl", "uniform float replaced;\n");
    // The text added through the returned source does not survive the next call to get_builtins.
    EXPECT_NE(builtin_text("postprocess.glsl"), "uniform float replaced;\n");
}

TEST(BuiltinShaderlib, EverySwitchSetAtTheEnds)
{
    // There are nine switches, so sets 0 to 511 cover every combination, compiled at the newest
    // and the oldest target, with one validation run per target.
    for (unsigned version: {450u, 120u}) {
        Validation validation;
        for (unsigned set = 0; set <= Testing::all_switches(); ++set)
            validation.add(target_label(version) + " set " + std::to_string(set),
                           compile(Testing::singlepass_program(set), gl(version / 100, version % 100)));
        validation.run();
    }
}

// A single Validation spans all six targets, so identical outputs from different targets are
// validated only once.
TEST(BuiltinShaderlib, EachSwitchAndAllAtEveryTarget)
{
    Validation validation;
    for (unsigned version: {450u, 330u, 150u, 140u, 130u, 120u}) {
        const Target target = gl(version / 100, version % 100);
        std::vector<unsigned> sets = Testing::each_switch_and_all();
        // Set 0, with no switch at all, is added to the single switches and the full set.
        sets.push_back(0);
        for (unsigned set: sets)
            validation.add(target_label(version) + " set " + std::to_string(set),
                           compile(Testing::singlepass_program(set), target));
        // Programs with clip planes are compiled only from 1.30 on, the first GLSL version with
        // gl_ClipDistance, which ClippingOnlyWithPlanes finds in their output.
        if (version >= 130)
            for (unsigned set: {0u, Testing::all_switches()})
                validation.add(target_label(version) + " clip set " + std::to_string(set),
                               compile(Testing::singlepass_program(set, 2), target));
        for (const auto *list:
             {&Testing::effect_programs(), &Testing::fixed_count_programs(), &Testing::library_mains()})
            for (const Testing::NamedProgram &program: *list)
                // The combine pass sizes its blur by textureSize, which
                // arrived with 1.30.
                if (version >= 130 || program.name != "ambientocclusion_combine")
                    validation.add(target_label(version) + " " + program.name, compile(program.text, target));
    }
    validation.run();
}

TEST(BuiltinShaderlib, ClippingOnlyWithPlanes)
{
    for (unsigned version: {450u, 130u}) {
        const Target target = gl(version / 100, version % 100);
        // When no plane count is given, the program declares no max_clip_planes constant.
        const Emitted without = compile(Testing::singlepass_program(Testing::all_switches()), target);
        const Emitted with = compile(Testing::singlepass_program(Testing::all_switches(), 2), target);
        // Each program must emit exactly two stages, vertex and fragment.
        ASSERT_EQ(without.texts.size(), 2u);
        ASSERT_EQ(with.texts.size(), 2u);
        for (const GlslText &text: without.texts) {
            EXPECT_EQ(text.text.find("Clipping"), std::string::npos) << text.text;
            EXPECT_EQ(text.text.find("clip_planes"), std::string::npos) << text.text;
            EXPECT_EQ(text.text.find("gl_ClipDistance"), std::string::npos) << text.text;
        }
        // Only the first emitted stage is searched for the constant and for gl_ClipDistance.
        EXPECT_NE(with.texts[0].text.find("max_clip_planes = 2"), std::string::npos) << with.texts[0].text;
        EXPECT_NE(with.texts[0].text.find("gl_ClipDistance"), std::string::npos) << with.texts[0].text;
    }
}

TEST(BuiltinShaderlib, UnusedFeaturesFoldAway)
{
    // Without the shadow map no lookup and no sampler stays; the specular
    // term goes with its switch.
    const unsigned lighting = 1u << 1;
    const Emitted lit = compile(Testing::singlepass_program(lighting), gl(4, 50));
    for (const GlslText &text: lit.texts) {
        // Each name belongs to a feature whose switch is off here, such as pow( for the specular
        // term, so none of them should appear in any emitted stage.
        for (const char *name: {"sampler2DShadow", "shd_eye_matrix", "diffuse_map", "normal_map", "samplerCube", "pow(",
                                "instance_transform", "fog_coord", "eye_tbn_matrix"})
            EXPECT_EQ(text.text.find(name), std::string::npos) << name << "\n" << text.text;
    }
}

} // namespace
} // namespace Orv::GL
