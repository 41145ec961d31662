// The compiler's pipeline: imports gathered once and first, source names
// and indices, stages merged from several modules, versions, the import
// sources and the errors that leave compile.

#include "compiled.h"

#include "datafile/builtin_source.h"
#include "datafile/collection.h"
#include "gl/exceptions.h"
#include "gl/programs/compiler/program_compiler.h"
#include "io/memory.h"
#include "strings/format.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::GL::ProgramCompiler;
using Orv::Testing::thrown_text;

// Module texts by file name, served through a collection.
class Modules {
public:
    // The texts go into a std::list, so that adding later texts never moves the earlier strings
    // whose c_str() pointers were already handed to the source.
    Modules(std::initializer_list<std::pair<std::string, std::string>> modules)
    {
        for (const auto &[name, text]: modules) {
            texts.push_back(text);
            source.add_object(name, texts.back().c_str());
        }
        collection.add_source(source);
    }

    // Declared before source and collection, so the texts are constructed first and destroyed
    // last.
    std::list<std::string> texts;
    Orv::DataFile::BuiltinSource source;
    Orv::DataFile::Collection collection;
};

void compile(ProgramCompiler &compiler, const std::string &text, Modules &modules)
{
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    // The name "main" is what get_source_names lists first, and it is what syntax errors in this
    // text are reported under.
    compiler.compile(stream, &modules.collection, "main");
}

Stage &stage_of(ProgramCompiler &compiler, StageType type)
{
    for (Stage &stage: compiler.get_module()->stages) {
        if (stage.type == type)
            return stage;
    }
    throw std::logic_error("no such stage");
}

std::vector<StageType> stage_types(ProgramCompiler &compiler)
{
    std::vector<StageType> types;
    for (Stage &stage: compiler.get_module()->stages)
        types.push_back(stage.type);
    return types;
}

// main imports a and b, and b imports a again. The source list and the shared statements below
// show that a is read once, and read before b.
TEST(ProgramCompiler, ImportsComeOnceAndBeforeTheirImporter)
{
    Modules modules{
        {"a.glsl", "uniform float a_value;\n"},
        {"b.glsl", "import a;\n"
                   "uniform float b_value;\n"
                   "#pragma ORV stage(vertex)\n"
                   "float b_scale() { return b_value*a_value; }\n"},
    };
    ProgramCompiler compiler(gl(4, 50));
    // Optimised, b_scale would be inlined.
    compiler.set_optimize(false);
    compile(compiler,
            "import a;\n"
            "import b;\n"
            "uniform float main_value;\n"
            "#pragma ORV stage(vertex)\n"
            "void main() { gl_Position = vec4(main_value*b_scale()); }\n",
            modules);

    // Source indices follow this list from 1: main is 1, a.glsl 2, b.glsl 3, which is the second
    // number of each #line in the printed stage below.
    EXPECT_EQ(compiler.get_source_names(), (std::vector<std::string>{"main", "a.glsl", "b.glsl"}));
    // The imports' shared declarations come before main's own, in the order the modules were read.
    EXPECT_EQ(global_names(compiler.get_module()->shared),
              (std::vector<std::string>{"a_value", "b_value", "main_value"}));
    // The shared statements of all three, then the stage's own; each names
    // its source by index (with no version, and the line before).
    EXPECT_EQ(print(stage_of(compiler, VERTEX), gl(4, 50)), "#line 0 2\n"
                                                             "uniform float a_value;\n"
                                                             "#line 1 3\n"
                                                             "uniform float b_value;\n"
                                                             "#line 2 1\n"
                                                             "uniform float main_value;\n"
                                                             "#line 3 3\n"
                                                             "float b_scale()\n"
                                                             "{\n"
                                                             "#line 3 3\n"
                                                             "  return b_value*a_value;\n"
                                                             "}\n"
                                                             "#line 4 1\n"
                                                             "void main()\n"
                                                             "{\n"
                                                             "#line 4 1\n"
                                                             "  gl_Position = vec4(main_value*b_scale());\n"
                                                             "}");
}

TEST(ProgramCompiler, StagesOfSeveralModulesKeepTheirOrderAndLinks)
{
    // Appended in the order geometry, fragment, vertex: the vertex stage
    // goes in front and becomes the geometry stage's previous one.
    Modules modules{
        {"geom.glsl", "#pragma ORV stage(geometry)\n"
                      "layout(points) in;\n"
                      "layout(points, max_vertices=1) out;\n"
                      "void main() { passthrough[0]; gl_Position = gl_in[0].gl_Position; EmitVertex(); }\n"},
        {"frag.glsl", "#pragma ORV stage(fragment)\n"
                      "out vec4 frag_color;\n"
                      "void main() { frag_color = color; }\n"},
    };
    ProgramCompiler compiler(gl(1, 50));
    compile(compiler,
            "#version 150\n"
            "import geom;\n"
            "import frag;\n"
            "#pragma ORV stage(vertex)\n"
            "in vec4 vertex;\n"
            "in vec4 color;\n"
            "void main() { gl_Position = vertex; passthrough; }\n",
            modules);

    // The stages come out sorted by type whatever order the modules supplied them in.
    ASSERT_EQ(stage_types(compiler), (std::vector<StageType>{VERTEX, GEOMETRY, FRAGMENT}));
    Stage &vertex = stage_of(compiler, VERTEX);
    Stage &geometry = stage_of(compiler, GEOMETRY);
    Stage &fragment = stage_of(compiler, FRAGMENT);
    EXPECT_EQ(vertex.previous, nullptr);
    EXPECT_EQ(geometry.previous, &vertex);
    EXPECT_EQ(fragment.previous, &geometry);
    // The colour reaches the fragment stage through both passthroughs.
    std::vector<Orv::Testing::GlslText> texts;
    for (Stage &stage: compiler.get_module()->stages)
        texts.push_back(glsl_text(stage.type, print(stage, gl(1, 50))));
    const std::vector<Orv::Testing::GlslCheck> checks = Orv::Testing::validate_glsl(texts);
    // The checks are indexed like texts, so each failure prints the text that caused it together
    // with the validator's log.
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << "\n" << checks[i].log;
}

// A vertex-only source importing a fragment-only module gets both stages, linked in type order and
// not in import order.
TEST(ProgramCompiler, FragmentModuleImportedByVertexSource)
{
    Modules modules{{"shade.glsl", "#pragma ORV stage(fragment)\n"
                                   "out vec4 frag_color;\n"
                                   "void main() { frag_color = vec4(1.0); }\n"}};
    ProgramCompiler compiler(gl(4, 50));
    compile(compiler, "import shade;\n#pragma ORV stage(vertex)\nvoid main() { gl_Position = vec4(0.0); }\n", modules);

    ASSERT_EQ(stage_types(compiler), (std::vector<StageType>{VERTEX, FRAGMENT}));
    EXPECT_EQ(stage_of(compiler, VERTEX).previous, nullptr);
    EXPECT_EQ(stage_of(compiler, FRAGMENT).previous, &stage_of(compiler, VERTEX));
}

TEST(ProgramCompiler, FirstVersionMetWins)
{
    // The import's 1.50 beats the source's 3.30; a stage's own version
    // stays.
    Modules modules{{"old.glsl", "#version 150\nuniform float k;\n"}};
    ProgramCompiler compiler(gl(4, 50));
    compile(compiler,
            "#version 330\n"
            "import old;\n"
            "#pragma ORV stage(vertex)\n"
            "void main() { gl_Position = vec4(k); }\n"
            "#pragma ORV stage(fragment)\n"
            "#version 400\n"
            "out vec4 frag_color;\n"
            "void main() { frag_color = vec4(k); }\n",
            modules);

    const Orv::GL::Version &shared = compiler.get_module()->shared.required_version;
    // Version 1.50 is compared as 150, major times 100 plus minor.
    EXPECT_EQ(shared.major * 100 + shared.minor, 150);
    // The first 13 characters are "#version 150\n". The vertex stage has no version of its own and
    // prints the shared one, while the fragment stage keeps its own 400.
    EXPECT_EQ(print(stage_of(compiler, VERTEX), gl(4, 50)).substr(0, 13), "#version 150\n");
    EXPECT_EQ(print(stage_of(compiler, FRAGMENT), gl(4, 50)).substr(0, 13), "#version 400\n");
}

TEST(ProgramCompiler, ImportsWithoutCollectionComeFromTheBuiltinSource)
{
    static const char module[] = "uniform vec4 builtin_color;\n";
    ProgramCompiler::get_builtin_source().add_object("pipeline_test_colors.glsl", module);
    const std::string text = "import pipeline_test_colors;\n"
                             "#pragma ORV stage(fragment)\n"
                             "out vec4 frag_color;\n"
                             "void main() { frag_color = builtin_color; }\n";

    ProgramCompiler from_text(gl(4, 50));
    // Neither compile is given a collection, so the import must be found in the builtin source by
    // file name.
    from_text.compile(text, "text");
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    ProgramCompiler from_stream(gl(4, 50));
    from_stream.compile(stream, "stream");

    for (ProgramCompiler *compiler: {&from_text, &from_stream}) {
        // Index 1 is the first import, right after the main source's own name.
        EXPECT_EQ(compiler->get_source_names().at(1), "pipeline_test_colors.glsl");
        EXPECT_EQ(global_names(compiler->get_module()->shared), std::vector<std::string>{"builtin_color"});
    }
    // A collection that lacks the module does not fall back to it.
    Modules empty{};
    ProgramCompiler with_collection(gl(4, 50));
    EXPECT_EQ(thrown_text<std::runtime_error>([&] { compile(with_collection, text, empty); }),
              "module pipeline_test_colors not found");
}

TEST(ProgramCompiler, BuiltinModuleRegisteredAgainIsParsedAgain)
{
    // Of one length, so that only the text tells them apart.
    static const char first[] = "uniform vec4 first_color;\n";
    static const char second[] = "uniform vec4 other_color;\n";
    const std::string text = "import pipeline_test_again;\n"
                             "#pragma ORV stage(fragment)\n"
                             "out vec4 frag_color;\n"
                             "void main() { frag_color = vec4(1.0); }\n";
    // The third pass registers the first text again after the second one. The expected name shows
    // it is parsed again rather than served from what the second pass left.
    for (const char *module: {first, second, first}) {
        ProgramCompiler::get_builtin_source().add_object("pipeline_test_again.glsl", module);
        ProgramCompiler compiler(gl(4, 50));
        compiler.set_optimize(false);
        compiler.compile(text, "text");
        // module == first compares the pointers of the static arrays, not their texts.
        EXPECT_EQ(global_names(compiler.get_module()->shared),
                  std::vector<std::string>{module == first ? "first_color" : "other_color"});
    }
}

TEST(ProgramCompiler, CompileAgainStartsAfresh)
{
    Modules modules{{"a.glsl", "uniform float a_value;\n"}};
    ProgramCompiler compiler(gl(4, 50));
    compile(compiler, "import a;\n#pragma ORV stage(vertex)\nvoid main() { gl_Position = vec4(a_value); }\n", modules);
    // The same compiler is reused with a different text; none of the first compile's sources,
    // stages or shared statements must remain.
    compile(compiler, "#pragma ORV stage(fragment)\nout vec4 c;\nvoid main() { c = vec4(0.0); }\n", modules);

    EXPECT_EQ(compiler.get_source_names(), std::vector<std::string>{"main"});
    EXPECT_EQ(stage_types(compiler), std::vector<StageType>{FRAGMENT});
    EXPECT_TRUE(compiler.get_module()->shared.content.statements.empty());
}

TEST(ProgramCompiler, ErrorsLeaveCompile)
{
    Modules modules{
        {"broken.glsl", "uniform float a;\n\n\nfloat = 1.0;\n"},
        {"outer.glsl", "import inner;\n"},
        {"self.glsl", "import self;\nuniform float s;\n"},
    };
    struct Case {
        const char *text;
        const char *error;
        std::vector<std::string> source_names;
    };
    const Case cases[] = {
        {"import nosuch;\n", "module nosuch not found", {"main", "nosuch.glsl"}},
        {"import outer;\n", "module inner not found", {"main", "outer.glsl", "inner.glsl"}},
        {"import broken;\n", "broken.glsl:4: Syntax error at '=': expected an identifier", {"main", "broken.glsl"}},
        {"uniform float a;\nimport nosuch", "main:2: Syntax error at '': expected ';'", {"main"}},
    };
    for (const Case &c: cases) {
        ProgramCompiler compiler(gl(4, 50));
        EXPECT_EQ(thrown_text<std::runtime_error>([&] { compile(compiler, c.text, modules); }), c.error) << c.text;
        EXPECT_EQ(compiler.get_source_names(), c.source_names) << c.text;
        // Even after a failed compile the compiler still hands out a module.
        EXPECT_NE(compiler.get_module(), nullptr);
    }

    // A module importing itself, or named like the main source, is read
    // once.
    ProgramCompiler compiler(gl(4, 50));
    // self.glsl imports itself; it is listed once and contributes its uniform once.
    compile(compiler, "import self;\n", modules);
    EXPECT_EQ(compiler.get_source_names(), (std::vector<std::string>{"main", "self.glsl"}));
    EXPECT_EQ(global_names(compiler.get_module()->shared), std::vector<std::string>{"s"});

    // The legacy conversion's refusal.
    ProgramCompiler legacy(gl(1, 20));
    // The message of this exception is the extension's name.
    EXPECT_EQ(thrown_text<Orv::GL::unsupported_extension>(
                  [&] { compile(legacy, Orv::format(locations_source, 1), modules); }),
              "GL_EXT_gpu_shader4");
}

TEST(ProgramCompiler, MainSourceCompiledAgainComesOutAlike)
{
    const std::string text = "uniform float k;\n"
                             "#pragma ORV stage(vertex)\n"
                             "void main() { gl_Position = vec4(k); }\n"
                             "#pragma ORV stage(fragment)\n"
                             "out vec4 frag_color;\n"
                             "void main() { frag_color = vec4(k); }\n";
    ProgramCompiler first(gl(4, 50));
    first.compile(text, "first");
    std::vector<std::string> printed;
    for (Stage &stage: first.get_module()->stages)
        printed.push_back(print(stage, gl(4, 50)));
    // What one compile does to its tree reaches no other compile of the
    // text, by string or by stream.
    for (Stage &stage: first.get_module()->stages)
        stage.content.statements.clear();
    ProgramCompiler from_string(gl(4, 50));
    from_string.compile(text, "again");
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    ProgramCompiler from_stream(gl(4, 50));
    from_stream.compile(stream, "stream");
    for (ProgramCompiler *compiler: {&from_string, &from_stream}) {
        std::vector<std::string> again;
        for (Stage &stage: compiler->get_module()->stages)
            again.push_back(print(stage, gl(4, 50)));
        EXPECT_EQ(again, printed);
    }
    // Each stage has the shared statements as nodes of its own; the
    // shared stage still lists them.
    Stage &vertex = stage_of(from_string, VERTEX);
    Stage &fragment = stage_of(from_string, FRAGMENT);
    // The first statement of each stage is its own clone of the shared uniform k, so the two
    // stages hold different nodes.
    EXPECT_NE(vertex.content.statements.front().get(), fragment.content.statements.front().get());
    EXPECT_EQ(global_names(from_string.get_module()->shared), std::vector<std::string>{"k"});

    // A text that does not parse is reported under each compile's name.
    for (const char *name: {"one", "two"}) {
        ProgramCompiler broken(gl(4, 50));
        EXPECT_EQ(thrown_text<std::runtime_error>([&] { broken.compile("uniform float a;\nfloat = 1.0;\n", name); }),
                  Orv::format("%s:2: Syntax error at '=': expected an identifier", name));
    }
}

TEST(ProgramCompiler, DriverErrorLinesNameTheImportedModule)
{
    // The undeclared name is on line 7 of b, source index 3.
    Modules modules{
        {"a.glsl", "uniform vec4 tint;\n"},
        {"b.glsl", "import a;\n"
                   "#pragma ORV stage(fragment)\n"
                   "out vec4 frag_color;\n"
                   "void main()\n"
                   "{\n"
                   "  vec4 c = tint;\n"
                   "  frag_color = c*undeclared;\n"
                   "}\n"},
    };
    ProgramCompiler compiler(gl(4, 50));
    // main imports a and then b, and b imports a again; so main is source 1, a.glsl 2 and b.glsl
    // 3.
    compile(compiler, "import a;\nimport b;\n", modules);
    const std::vector<Orv::Testing::GlslCheck> checks =
        Orv::Testing::validate_glsl({glsl_text(FRAGMENT, print(stage_of(compiler, FRAGMENT), gl(4, 50)))});
    EXPECT_FALSE(checks.at(0).valid);
    EXPECT_NE(checks.at(0).log.find("ERROR: 3:7:"), std::string::npos) << checks.at(0).log;
}

} // namespace
