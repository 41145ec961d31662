// Driver log lines rewritten to name the dialect sources. Mesa's own lines
// ("0:3(9): error: ...") match neither form, so the forms are checked here
// on made-up logs; "ERROR: 0:4: ..." is what glslangValidator writes.

#include "gl/programs/error_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::GL {
namespace {

const std::vector<std::string> names = {"main.glsl", "shadow.glsl", "lights.glsl"};

TEST(ErrorSources, LinesNameTheSources)
{
    struct Case { const char *log, *rewritten; };
    const Case cases[] = {
        {"0(12) : msg", "<generated>:12: msg\n"},
        {"ERROR: 1:7: msg", "main.glsl:7: msg\n"},
        {"2(34) : error C1008: undefined variable \"x\"", "shadow.glsl:34: error C1008: undefined variable \"x\"\n"},
        {"ERROR: 0:4: 'x' : undeclared identifier", "<generated>:4: 'x' : undeclared identifier\n"},
        // The last name, then one beyond the list.
        {"3(1) : last", "lights.glsl:1: last\n"},
        {"ERROR: 4:1: beyond", "<unknown>:1: beyond\n"},
        // Other shapes stay as they are.
        {"0:3(9): error: syntax error", "0:3(9): error: syntax error\n"},
        {"WARNING: 1:2: unused", "WARNING: 1:2: unused\n"},
        {"1(2): no blank", "1(2): no blank\n"},
        {"ERROR: 1:2:no blank", "ERROR: 1:2:no blank\n"},
        {"x 1(2) : not at the start", "x 1(2) : not at the start\n"},
        // The message may be empty after its blank.
        {"1(2) : ", "main.glsl:2: \n"},
        // A number too large to read leaves the line alone.
        {"99999999999(1) : huge", "99999999999(1) : huge\n"},
        {"", ""},
    };
    for (const Case &c: cases)
        EXPECT_EQ(name_error_sources(c.log, names), c.rewritten) << c.log;
}

TEST(ErrorSources, EveryLineEndsInABreakAndEmptyOnesGo)
{
    EXPECT_EQ(name_error_sources("\n0(1) : a\n\n\nplain\r\nERROR: 2:5: b", names),
              "<generated>:1: a\nplain\r\nshadow.glsl:5: b\n");
    EXPECT_EQ(name_error_sources("1(3) : no names", {}), "<unknown>:3: no names\n");
}

} // namespace
} // namespace Orv::GL
