// The built orvslc on fixtures: its output, files and errors byte for byte.

#include "compiled.h"
#include "dialect_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::Testing::TempDir;

// Runs the built orvslc binary through the shell on fixture shaders and compares its exit status,
// standard output, standard error and written files with exact expected text. The orvslc helper
// builds one shell command that changes to a working directory and puts each argument in single
// quotes. It redirects both streams into files in a fresh temporary directory and reads them back
// into a ToolRun. The one-stage and file tests take their expected text from compiling the same
// fixture in-process and printing each stage, so the tool has to agree with the library byte for
// byte. The other tests cover printing every stage, target options, import search order and error
// reporting.
struct ToolRun {
    // The shell's exit code when it ended normally, else -1 (see the WIFEXITED check below); no
    // test expects -1, so a run killed by a signal fails the status check.
    int status = -1;
    // Everything written to standard output and standard error, read back unchanged from the
    // capture files.
    std::string out;
    std::string err;
};

// Runs the tool in the directory with the arguments.
ToolRun orvslc(const std::string &dir, const std::vector<std::string> &args)
{
    // A fresh temporary directory for each run holds the two redirect files, so one run never
    // reads another's output; both files are read before capture goes out of scope.
    TempDir capture;
    // The cd makes relative arguments (fixture names, -I paths, src/main.glsl) resolve against
    // dir. ORV_ORVSLC is pasted between the quotes by literal concatenation, so it has to be a
    // string literal.
    std::string command = "cd '" + dir + "' && '" ORV_ORVSLC "'";
    for (const std::string &arg: args)
        command += " '" + arg + "'";
    // Separate files keep what went to standard error apart from standard output, which the error
    // test relies on.
    command += " >'" + (capture / "out") + "' 2>'" + (capture / "err") + "'";
    // std::system returns the shell's wait status, not its exit code, so it is decoded on the next
    // lines.
    const int status = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = DialectFixtures::read(capture / "out");
    run.err = DialectFixtures::read(capture / "err");
    return run;
}

// Binary mode keeps the text byte for byte with no newline translation; the temporary stream is
// flushed and closed at the end of the statement, before any tool run reads the file.
void write(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(Orvslc, PrintsEveryStageWithItsLocations)
{
    // Runs in the fixture directory so the bare file name passthrough.glsl resolves there.
    const ToolRun run = orvslc(DialectFixtures::directory().string(), {"-t", "1.20", "passthrough.glsl"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    // The passthrough hands the quad's position on as well; the fragment
    // output's location stays recorded though gl_FragColor replaced it.
    EXPECT_EQ(run.out, "// vertex\n"
                       "// location vertex 0\n"
                       "#line 3 2\n"
                       "uniform sampler2D source;\n"
                       "#line 6 2\n"
                       "attribute vec4 vertex;\n"
                       "#line 0 0\n"
                       "varying vec4 _vs_out_vertex;\n"
                       "varying vec2 texcoord;\n"
                       "#line 7 2\n"
                       "void main()\n"
                       "{\n"
                       "  gl_Position = vertex;\n"
                       "  texcoord = vertex.xy*0.5+0.5;\n"
                       "#line 0 0\n"
                       "  _vs_out_vertex = vertex;\n"
                       "}\n"
                       "// fragment\n"
                       "// location frag_color 0\n"
                       "#line 3 2\n"
                       "uniform sampler2D source;\n"
                       "#line 0 0\n"
                       "varying vec2 texcoord;\n"
                       "#line 4 1\n"
                       "void main()\n"
                       "{\n"
                       "  gl_FragColor = texture2D(source, texcoord);\n"
                       "}\n");
}

TEST(Orvslc, PrintsOneStageOrWritesFiles)
{
    const std::string fixtures = DialectFixtures::directory().string();
    // The reference text comes from an in-process compile at GL 4.50. The tool runs below without
    // -t, so its default target must give the same text for this fixture.
    DialectFixtures::Compiled compiled("geometry_passthrough.glsl", gl(4, 50));
    std::vector<std::string> expected;
    for (Stage &stage: compiled.compiler.get_module()->stages)
        expected.push_back(print(stage, gl(4, 50)));
    // The indices below assume the stages in the order vertex, geometry, fragment, matching the
    // .vert, .geom and .frag files.
    ASSERT_EQ(expected.size(), 3u);

    const ToolRun one = orvslc(fixtures, {"-s", "geometry", "geometry_passthrough.glsl"});
    EXPECT_EQ(one.status, 0);
    // Printing one stage to standard output adds a single newline after its text; the written
    // files below have none.
    EXPECT_EQ(one.out, expected[1] + "\n");

    TempDir dir;
    const ToolRun files = orvslc(fixtures, {"-O0", "-o", dir / "out", "geometry_passthrough.glsl"});
    EXPECT_EQ(files.status, 0);
    // Writing files leaves both streams empty, so the two are checked together.
    EXPECT_EQ(files.out + files.err, "");
    EXPECT_EQ(DialectFixtures::read(dir / "out.vert"), expected[0]);
    EXPECT_EQ(DialectFixtures::read(dir / "out.geom"), expected[1]);
    EXPECT_EQ(DialectFixtures::read(dir / "out.frag"), expected[2]);
}

TEST(Orvslc, TargetOptionsReachTheCompiler)
{
    TempDir dir;
    // A uniform block in a fragment stage; how the block comes out depends on the target version
    // and extensions, which each case probes.
    write(dir / "a.glsl", "uniform Block { vec4 tint; };\n"
                          "#pragma ORV stage(fragment)\n"
                          "out vec4 frag_color;\n"
                          "void main() { frag_color = tint; }\n");
    struct Case {
        std::vector<std::string> args;
        const char *header;
    };
    // Only a prefix of the output is compared. With no options the version rises to 150 and the
    // block is kept. At -t 1.20 the block becomes a plain uniform. Adding -e for the buffer-object
    // extension makes the output start with a require line for it. --es gives "300 es" and a
    // default float precision.
    const Case cases[] = {
        // Versions rise only as far as the stage needs.
        {{}, "#version 150\n#line 0 1\nuniform Block\n"},
        {{"-t", "1.20"}, "#line 0 1\nuniform vec4 tint;\n"},
        {{"-t", "1.20", "-e", "GL_ARB_uniform_buffer_object"}, "#extension GL_ARB_uniform_buffer_object: require\n"},
        {{"--es"}, "#version 300 es\nprecision mediump float;\n"},
    };
    for (const Case &c: cases) {
        std::vector<std::string> args = c.args;
        // Every case shares the trailing -s fragment and the file, after its own options.
        args.insert(args.end(), {"-s", "fragment", "a.glsl"});
        const ToolRun run = orvslc(dir.path(), args);
        EXPECT_EQ(run.status, 0) << run.err;
        // substr takes the first header-length bytes; output shorter than the header gives a
        // shorter string, which then fails the comparison instead of throwing.
        EXPECT_EQ(run.out.substr(0, std::string(c.header).size()), c.header) << run.out;
    }
}

TEST(Orvslc, ImportsFromTheFileDirectoryThenEachIncludeDirectory)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "src");
    std::filesystem::create_directories(dir / "lib1");
    std::filesystem::create_directories(dir / "lib2");
    // Each imported name exists in two places, and only the copy found first in the search order
    // declares the uniform main uses.
    write(dir / "src/main.glsl", "import near;\nimport far;\n#pragma ORV stage(vertex)\n"
                                 "void main() { gl_Position = vec4(near_value+far_value); }\n");
    write(dir / "src/near.glsl", "uniform float near_value;\n");
    write(dir / "lib1/near.glsl", "uniform float wrong_near;\n");
    write(dir / "lib1/far.glsl", "uniform float far_value;\n");
    write(dir / "lib2/far.glsl", "uniform float wrong_far;\n");

    // Search order traced: near is found in src, the importing file's own directory, before lib1;
    // far is not in src, so lib1 is tried before lib2.
    const ToolRun run = orvslc(dir.path(), {"-I", "lib1", "-I", "lib2", "-s", "vertex", "src/main.glsl"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("uniform float near_value;\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("uniform float far_value;\n"), std::string::npos) << run.out;
    // Both shadowed copies declare a name containing "wrong", so its absence shows neither was
    // emitted.
    EXPECT_EQ(run.out.find("wrong"), std::string::npos) << run.out;
}

TEST(Orvslc, ErrorsGoToStandardErrorWithStatusOne)
{
    TempDir dir;
    write(dir / "x.glsl", "import nosuch;\n");
    write(dir / "y.glsl", "import b;\n");
    write(dir / "b.glsl", "uniform float a;\n\n\nfloat = 1.0;\n");
    write(dir / "v.glsl", "#pragma ORV stage(vertex)\nvoid main() { gl_Position = vec4(0.0); }\n");
    struct Case {
        std::vector<std::string> args;
        const char *err;
    };
    // Errors without a line carry only a file name: a missing module, stage or file, or a -t value
    // that is no version (reported against v.glsl).
    const Case cases[] = {
        {{"x.glsl"}, "x.glsl: module nosuch not found\n"},
        {{"y.glsl"}, "b.glsl:4: Syntax error at '=': expected an identifier\n"},
        {{"-s", "fragment", "v.glsl"}, "v.glsl: no fragment stage\n"},
        {{"missing.glsl"}, "missing.glsl: no such file\n"},
        {{"-t", "x", "v.glsl"}, "v.glsl: conversion of 'x' to version\n"},
    };
    for (const Case &c: cases) {
        const ToolRun run = orvslc(dir.path(), c.args);
        // Every failure gives status 1, empty standard output, and exactly one newline-terminated
        // message on standard error.
        EXPECT_EQ(run.status, 1) << c.err;
        EXPECT_EQ(run.out, "") << c.err;
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
