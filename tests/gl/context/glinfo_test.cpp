/*
 * Runs the glinfo program through a shell pipe and checks what it prints. The output starts with
 * the version, the GLSL version and the profile, then a blank line, then one line per engine
 * extension object giving its level and a word for that level. The glinfo helper collects either
 * the standard output or the error output together with the exit status, and has_line searches the
 * collected lines. Some tests expect environment variables, which are named in the comment above
 * each of them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// status stays -1 when the pipe cannot be opened or the program does not exit normally. lines
// holds the output split at newlines, with the newlines removed.
struct Output {
    int status = -1;
    std::vector<std::string> lines;
};

// Its standard output, or its error output alone; the sanitizers' notes go
// to the error output too.
Output glinfo(const std::string &arguments, bool errors = false)
{
    Output run;
    // With errors set, the order of the redirections matters. 2>&1 first copies the pipe to the
    // error output, and only then is standard output sent to /dev/null, so only the error output
    // reaches the pipe.
    const std::string command = ORV_GLINFO " " + arguments + (errors ? " 2>&1 >/dev/null" : "");
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::string output;
    char buffer[4096];
    // Reads in blocks until fread returns 0 and appends exactly n bytes each time, so a last line
    // without a newline is kept too.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose returns a wait status. Only a normal exit yields its code; a program ended by a
    // signal leaves -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(output);
    // getline drops each newline. A final newline adds no extra line, but an empty line inside the
    // output is kept, such as the blank line after the head.
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(line);
    return run;
}

// Matches whole lines only; a prefix does not count.
bool has_line(const Output &run, const std::string &line)
{
    for (const std::string &l: run.lines)
        if (l == line)
            return true;
    return false;
}

// The head of the output and the extension lines, one per object.
TEST(Glinfo, ShowsWhatTheEngineFinds)
{
    const Output core = glinfo("");
    ASSERT_EQ(core.status, 0);
    // Four head lines (three fields and the blank line) plus one line for each of the 48 engine
    // extension objects that EngineExtensions.OneObjectPerName counts.
    ASSERT_EQ(core.lines.size(), 4u + 48u);
    EXPECT_TRUE(core.lines[0].starts_with("version       ")) << core.lines[0];
    EXPECT_TRUE(core.lines[1].starts_with("GLSL version  ")) << core.lines[1];
    EXPECT_EQ(core.lines[2], "profile       core");
    EXPECT_EQ(core.lines[3], "");
    // Each name is padded to a fixed column and followed by the level and its word: 2 core, 1
    // extension, 0 missing.
    EXPECT_EQ(core.lines[4], "GL_ARB_direct_state_access           2 core");
    EXPECT_TRUE(has_line(core, "GL_ORV_legacy_features               0 missing"));

    // The legacy-gl argument asks for a compatibility profile, in which the legacy features object
    // reaches level 2.
    const Output legacy = glinfo("legacy-gl");
    ASSERT_EQ(legacy.status, 0);
    EXPECT_EQ(legacy.lines[2], "profile       compatibility");
    EXPECT_TRUE(has_line(legacy, "GL_ORV_legacy_features               2 core"));
}

// ORVGL_FORCE_VERSION=2.1 ORVGL_DISABLE_EXTENSIONS=GL_ARB_vertex_shader
TEST(Glinfo, FollowsTheEnvironment)
{
    const Output run = glinfo("legacy-gl");
    ASSERT_EQ(run.status, 0);
    // The forced version replaces what the context reports, and the disabled extension reads as
    // missing whatever the context offers.
    EXPECT_EQ(run.lines[0], "version       2.1");
    EXPECT_TRUE(has_line(run, "GL_ARB_vertex_shader                 0 missing"));
    // At the forced version 2.1, instanced drawing has level 1, printed with the word extension.
    EXPECT_TRUE(has_line(run, "GL_ARB_draw_instanced                1 extension"));
}

TEST(Glinfo, RefusesOtherArguments)
{
    // errors is set so that only the error output is read; the usage text goes there, and the exit
    // code is 1.
    const Output run = glinfo("fullscreen", true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.lines, std::vector<std::string>{"usage: glinfo [legacy-gl]"});
}

} // namespace
