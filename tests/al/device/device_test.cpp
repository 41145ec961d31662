// Run with ALSOFT_DRIVERS=null (an output that discards what it mixes), or
// with no usable driver for the NoOutput cases.
#include "../io/test_streams.h"
#include "al/context.h"
#include "al/device.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Orv::AL;
using OrvTest::thrown_text;

TEST(Device, DefaultDeviceAndCurrentContext)
{
    Device device;
    {
        Context context(device);
        EXPECT_NE(alcGetCurrentContext(), nullptr);
    }
    // Destroyed while current: no context stays current.
    EXPECT_EQ(alcGetCurrentContext(), nullptr);

    // The device serves a second context after the first.
    Context again(device);
    EXPECT_NE(alcGetCurrentContext(), nullptr);
}

TEST(Device, ByName)
{
    { Device device("No Output"); }
    EXPECT_EQ(thrown_text([] { Device device("no such device"); }), "Couldn't get OpenAL device");
}

TEST(NoOutput, DefaultDeviceIsRefused)
{
    EXPECT_EQ(thrown_text([] { Device device; }), "Couldn't get OpenAL device");
}

} // namespace
