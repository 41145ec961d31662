#include "platform/native_path.h"

#include <gtest/gtest.h>

namespace {

TEST(NativePath, Forms)
{
    struct Case {
        const char *engine, *native;
    };
    const Case cases[] = {
        {"", ""},
        {"\\", "/"},
        {"\\a\\b", "/a/b"},
        {".\\a\\b", "./a/b"},
        {"..\\x", "../x"},
        {"C:", "/"},
        {"C:\\x\\y", "/x/y"},
        {"c:/x", "/x"},
        {"/already/native", "/already/native"},
        {".\\C:x", "./C:x"},
        {"C:x", "C:x"},
        {"1:\\x", "1:/x"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(Orv::Platform::native_path(c.engine), c.native) << c.engine;
}

} // namespace
