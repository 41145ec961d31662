#include "support/temp_dir.h"
#include "x_probe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string contents(const std::string &path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Without a user (standard input is no terminal) the report goes to the
// error console at once, in the dialog's words, and nothing else does.
TEST(Uncaught, ReportedOnTheErrorConsole)
{
    Orv::Testing::TempDir dir;
    const int code = OrvTest::run(std::string(ORV_UNCAUGHT_PROGRAM) + " </dev/null >" + (dir / "out") + " 2>"
                                  + (dir / "err"));
    EXPECT_EQ(code, 124);
    EXPECT_EQ(contents(dir / "err"), "(anonymous namespace)::scene_missing:\nno scene \"intro\"\n");
    EXPECT_EQ(contents(dir / "out"), "");
}

} // namespace
