/*
 * Tests the Extension objects, which run a feature's test function once and keep the level it
 * returns, and the Require guard, which throws unsupported_extension for a feature at level 0. It
 * also checks the kinds and texts of the engine's GL exceptions and the engine's list of extension
 * objects. Three extensions defined here count the runs of their test functions, so the tests can
 * see when a test runs and how often. The last test runs the table generator script into a
 * temporary directory and compares its files with the committed sources byte by byte.
 */
#include "gl/engine_extensions.h"
#include "gl/exceptions.h"
#include "gl/extension.h"
#include "gl/require.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using Orv::GL::Extension;
using Orv::Testing::thrown_text;

// Objects an application defines the same way as the engine's.
int present_runs = 0;
// Returns level 2, which glinfo prints as core. The counter records each run.
int present_test() { ++present_runs; return 2; }
Extension present("GL_ORV_test_present", present_test);

int missing_runs = 0;
// Returns level 0, which makes the feature missing.
int missing_test() { ++missing_runs; return 0; }
Extension missing("GL_ORV_test_missing", missing_test);

int flaky_runs = 0;
int flaky_test()
{
    // Throws on the first run only, then returns 1. This shows that a test which throws leaves no
    // level stored.
    if (++flaky_runs == 1)
        throw std::runtime_error("OpenGL version not available");
    return 1;
}
Extension flaky("GL_ORV_test_flaky", flaky_test);

// A call site that cannot do without the feature.
void needs_missing()
{
    // A function-local static whose constructor throws is initialised again at the next call, so
    // every call reaches Require anew.
    static const Orv::GL::Require require(missing);
}

TEST(Extension, TestRunsOnceOnFirstUse)
{
    // Nothing has used present yet, so its test has not run.
    EXPECT_EQ(present_runs, 0);
    EXPECT_STREQ(present.get_name(), "GL_ORV_test_present");
    // Two bool conversions, a level read and a Require all share one run of the test, as the count
    // below confirms.
    EXPECT_TRUE(present);
    EXPECT_TRUE(present);
    EXPECT_EQ(present.get_level(), 2);
    Orv::GL::Require require(present);
    EXPECT_EQ(present_runs, 1);
}

TEST(Extension, ThrowingTestRunsAgainAtTheNextUse)
{
    // The conversion to bool runs the test, which throws on its first run. The cast to void only
    // discards the result.
    EXPECT_THROW(static_cast<void>(static_cast<bool>(flaky)), std::runtime_error);
    EXPECT_TRUE(flaky);
    EXPECT_EQ(flaky.get_level(), 1);
    // One run threw and one returned 1. The level from the successful run is kept from then on.
    EXPECT_EQ(flaky_runs, 2);
}

TEST(Extension, FailedRequireThrowsAtEveryCall)
{
    // Each call retries the static Require, which throws the extension's name every time. The test
    // function itself runs only once, because its level 0 is kept while the throw repeats.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(thrown_text<Orv::GL::unsupported_extension>(needs_missing), "GL_ORV_test_missing")
            << "call " << i;
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing_runs, 1);
}

TEST(GLExceptions, KindsAndTexts)
{
    // Each exception must derive from exactly one of std::logic_error and std::runtime_error, and
    // what() must give back the text it was built with.
    const auto check = [](const auto &e, const char *text, bool logic) {
        EXPECT_STREQ(e.what(), text);
        EXPECT_EQ(dynamic_cast<const std::logic_error *>(&e) != nullptr, logic) << text;
        EXPECT_EQ(dynamic_cast<const std::runtime_error *>(&e) != nullptr, !logic) << text;
    };
    // Unsupported extensions and incomplete framebuffers are runtime errors; the three kinds of
    // misuse that follow are logic errors.
    check(Orv::GL::unsupported_extension("GL_ARB_vertex_array_object"), "GL_ARB_vertex_array_object",
          false);
    check(Orv::GL::framebuffer_incomplete("incomplete attachment"), "incomplete attachment", false);
    check(Orv::GL::invalid_operation("Buffer::map"), "Buffer::map", true);
    check(Orv::GL::incompatible_data("Texture2D::image"), "Texture2D::image", true);
    check(Orv::GL::stack_underflow("MatrixStack::pop()"), "MatrixStack::pop()", true);
}

TEST(EngineExtensions, OneObjectPerName)
{
    const auto list = Orv::GL::get_engine_extensions();
    EXPECT_EQ(list.size(), 48u);
    std::set<std::string> names;
    for (Extension *e: list) {
        const std::string name = e->get_name();
        EXPECT_TRUE(name.starts_with("GL_")) << name;
        // insert reports false for a name already in the set, which catches duplicates.
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
    }
    for (const char *name: {"GL_ARB_vertex_shader", "GL_ORV_legacy_features", "GL_ORV_buffer_control",
                            "GL_ORV_texture1D", "GL_ORV_clipping", "GL_ORV_primitive_restart",
                            "GL_NV_primitive_restart", "GL_OES_texture_stencil8"})
        EXPECT_TRUE(names.contains(name)) << name;
}

std::string read_file(const std::filesystem::path &path)
{
    // Binary mode keeps the bytes unchanged, so line endings take part in the comparison. A file
    // that cannot be opened reads as empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(EngineExtensions, GeneratorReproducesTheCommittedTable)
{
    namespace fs = std::filesystem;
    // The process id keeps runs that happen at the same time from sharing one output directory.
    const fs::path out = fs::temp_directory_path() / ("orv_gl_extensions." + std::to_string(getpid()));
    const std::string command = "perl " ORV_SOURCE_DIR "/tools/gl_extensions.pl " + out.string();
    // Needs perl on the path. A nonzero status ends the test here, before any comparison.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path source = ORV_SOURCE_DIR;
    std::set<std::string> generated;
    for (const fs::directory_entry &entry: fs::directory_iterator(out / "src/gl/extensions"))
        generated.insert("src/gl/extensions/" + entry.path().filename().string());
    // The table file sits outside the listed directory, so it is added to both sets by hand.
    generated.insert("src/gl/extension_table.cpp");
    std::set<std::string> committed{"src/gl/extension_table.cpp"};
    for (const fs::directory_entry &entry: fs::directory_iterator(source / "src/gl/extensions"))
        committed.insert("src/gl/extensions/" + entry.path().filename().string());
    // The names are compared first, so a generated file with no committed counterpart, or the
    // reverse, fails here.
    EXPECT_EQ(generated, committed);
    for (const std::string &file: generated)
        EXPECT_TRUE(read_file(out / file) == read_file(source / file))
            << file << " differs from the output of tools/gl_extensions.pl";
    // Not reached when the ASSERT above ends the test, in which case the directory stays.
    fs::remove_all(out);
}

} // namespace
