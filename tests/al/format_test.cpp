/*
 * Checks the helpers that map an OpenAL format value to its sample size in bytes, its channel
 * count and its bytes per sample frame, and back. Each helper must throw std::invalid_argument
 * whose text names the helper for any value outside the four known formats.
 */
#include "../io/test_streams.h"
#include "al/format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace Orv::AL;
using OrvTest::thrown_text;

struct FormatCase {
    ALenum format;
    unsigned sample_size;
    unsigned channels;
    unsigned unit_size;
};

// Each row's unit size is its sample size times its channel count; create_format must give back
// the row's format from those two numbers.
const FormatCase formats[] = {
    {0x1100, 1, 1, 1},
    {0x1101, 2, 1, 2},
    {0x1102, 1, 2, 2},
    {0x1103, 2, 2, 4},
};

TEST(Format, LayoutOfTheFourFormats)
{
    for (const FormatCase &c: formats) {
        EXPECT_EQ(get_sample_size(c.format), c.sample_size) << c.format;
        EXPECT_EQ(get_n_channels(c.format), c.channels) << c.format;
        EXPECT_EQ(get_unit_size(c.format), c.unit_size) << c.format;
        EXPECT_EQ(create_format(c.sample_size, c.channels), c.format) << c.format;
    }
}

TEST(Format, OtherValuesAreRefused)
{
    EXPECT_THROW(create_format(3, 1), std::invalid_argument);
    EXPECT_THROW(get_sample_size(0x1104), std::invalid_argument);
    EXPECT_THROW(get_n_channels(0x1104), std::invalid_argument);
    EXPECT_THROW(get_unit_size(0x1104), std::invalid_argument);
    EXPECT_EQ(thrown_text([] { create_format(3, 1); }), "create_format");
    EXPECT_EQ(thrown_text([] { create_format(0, 2); }), "create_format");
    EXPECT_EQ(thrown_text([] { create_format(2, 3); }), "create_format");
    EXPECT_EQ(thrown_text([] { create_format(1, 0); }), "create_format");
    for (ALenum format: {0x10FF, 0x1104, 0}) {
        EXPECT_EQ(thrown_text([&] { get_sample_size(format); }), "get_sample_size");
        EXPECT_EQ(thrown_text([&] { get_n_channels(format); }), "get_n_channels");
        // get_unit_size is expected to fail with get_sample_size's text, so its format check
        // surfaces from that helper.
        EXPECT_EQ(thrown_text([&] { get_unit_size(format); }), "get_sample_size");
    }
}

} // namespace
