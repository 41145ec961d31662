#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The splitting of arguments is checked through the entry that uses it, in a
// program started with chosen arguments (tests/app).
TEST(CommandLine, StartsWithTheProgram)
{
    std::vector<std::string> args{"stale"};
    ASSERT_EQ(Orv::Platform::command_line(args), 0);
    ASSERT_FALSE(args.empty());
    EXPECT_TRUE(args[0].ends_with("/orv_platform_tests")) << args[0];
}

} // namespace
