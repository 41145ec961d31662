// The framework's built-in shader texts: what get_builtins holds and keeps
// holding, and the stages they compile to, checked by glslangValidator.

#include "datafile/builtin_source.h"
#include "demoscene/resources.h"
#include "gl/programs/compiler/emit/formatter.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/compiler/syntax/syntax.h"
#include "io/seekable.h"
#include "support/read_all.h"
#include "support/glslang.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::read_all;

// The three shader names that get_builtins is expected to serve.
const std::vector<std::string> shader_names{"fade.glsl", "vignette.glsl", "filmgrain.glsl"};

// Gives an empty string when open returns null for a name the source does not hold.
std::string builtin_text(const std::string &name)
{
    std::unique_ptr<IO::Seekable> io(Resources::get_builtins().open(name));
    return io ? read_all(*io) : std::string();
}

TEST(DemoBuiltins, OneSourceThatRestoresItsTexts)
{
    DataFile::BuiltinSource &first = Resources::get_builtins();
    // Each call to get_builtins returns the same object.
    EXPECT_EQ(&Resources::get_builtins(), &first);
    std::vector<std::string> originals;
    for (const std::string &name: shader_names) {
        originals.push_back(builtin_text(name));
        EXPECT_NE(originals.back(), "") << name;
    }
    // The engine's modules are a source of their own.
    EXPECT_EQ(builtin_text("postprocess.glsl"), "");

    // Overwriting a text through the reference shows at once: open on it gives "garbage". The loop
    // below then checks that builtin_text, which calls get_builtins again, gets every original
    // text back.
    first.add_object("vignette.glsl", "garbage");
    std::unique_ptr<IO::Seekable> replaced(first.open("vignette.glsl"));
    EXPECT_EQ(read_all(*replaced), "garbage");
    for (std::size_t i = 0; i < shader_names.size(); ++i)
        EXPECT_EQ(builtin_text(shader_names[i]), originals[i]) << shader_names[i];
}

// Each stage the compiler emits for the target, in the validator's terms.
std::vector<Testing::GlslText> emitted(const std::string &name, const GL::ProgramCompiler::Target &target)
{
    GL::ProgramCompiler compiler(target);
    // The name is passed as the source's name along with its text; the compiled module's stages
    // are read below.
    compiler.compile(builtin_text(name), name);
    std::vector<Testing::GlslText> texts;
    for (GL::ProgramSyntax::Stage &stage: compiler.get_module()->stages) {
        GL::ProgramCompiler::Formatter formatter(target);
        formatter.apply(stage);
        // Any stage that is not the vertex stage is labelled a fragment stage for the validator.
        texts.push_back({stage.type == GL::ProgramSyntax::VERTEX ? "vert" : "frag", formatter.get_formatted()});
    }
    return texts;
}

TEST(DemoBuiltins, EmittedStagesValidate)
{
    std::vector<Testing::GlslText> texts;
    std::vector<std::string> labels;
    for (unsigned version: {450u, 330u, 150u})
        for (const std::string &name: shader_names) {
            // The version number is split into major and minor, for example 450 becomes Version(4,
            // 50) and 150 becomes Version(1, 50).
            const GL::ProgramCompiler::Target target(GL::OPENGL, GL::Version(version / 100, version % 100));
            const std::vector<Testing::GlslText> stages = emitted(name, target);
            // Each built-in must compile to exactly two stages, a vertex and a fragment stage, at
            // every version.
            ASSERT_EQ(stages.size(), 2u) << name << " " << version;
            for (const Testing::GlslText &text: stages) {
                texts.push_back(text);
                labels.push_back(name + " " + std::to_string(version) + " " + text.stage);
            }
        }
    // All nine shader-and-version pairs are validated in one batch. The checks come back in the
    // order of the texts, so index i also picks the label.
    const std::vector<Testing::GlslCheck> checks = Testing::validate_glsl(texts);
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << labels[i] << "\n" << checks[i].log << texts[i].text;
}

} // namespace
} // namespace Orv::DemoScene
