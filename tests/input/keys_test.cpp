/*
 * Tests the two-way table between key codes and system values in key_to_sys and key_from_sys. It
 * checks chosen rows, a round trip for every code up to 255 that has a value, and how many values
 * there are. It also checks that values without a row give KEY_NONE, and that codes above 255
 * throw invalid_argument with the text "key_to_sys".
 */
#include "input/keys.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

using namespace Orv::Input;
using Orv::Testing::thrown_text;

TEST(Keys, TableRows)
{
    struct Case {
        unsigned key, sys;
    };
    const Case cases[] = {
        {KEY_NONE, 0},         {KEY_BACKSPACE, 0x08},     {KEY_TAB, 0x09},           {KEY_ENTER, 0x0D},
        {KEY_ESC, 0x1B},       {KEY_SPACE, 0x20},         {KEY_0, 0x30},             {KEY_9, 0x39},
        {KEY_A, 0x41},         {KEY_Z, 0x5A},             {KEY_LEFT, 0x125},         {KEY_RIGHT, 0x127},
        {KEY_UP, 0x126},       {KEY_DOWN, 0x128},         {KEY_HOME, 0x124},         {KEY_END, 0x123},
        {KEY_PGUP, 0x121},     {KEY_PGDN, 0x122},         {KEY_INSERT, 0x12D},       {KEY_DELETE, 0x12E},
        {KEY_F1, 0x70},        {KEY_F12, 0x7B},           {KEY_SHIFT_L, 0xA0},       {KEY_SHIFT_R, 0xA1},
        {KEY_CTRL_L, 0x11},    {KEY_CTRL_R, 0x111},       {KEY_SUPER_L, 0x5B},       {KEY_SUPER_R, 0x5C},
        {KEY_CAPS_LOCK, 0x14}, {KEY_SCROLL_LOCK, 0x91},   {KEY_NUM_LOCK, 0x190},     {KEY_KP0, 0x60},
        {KEY_KP9, 0x69},       {KEY_KP_ADD, 0x6B},        {KEY_KP_SUBTRACT, 0x6D},   {KEY_KP_MULTIPLY, 0x6A},
        {KEY_KP_DIVIDE, 0x16F}, {KEY_KP_SEPARATOR, 0x6C}, {KEY_PAUSE, 0x13},         {KEY_PRINT_SCREEN, 0x2C},
        // Codes between the groups have no counterpart.
        {1, 0},                {11, 0},                   {164, 0},                  {196, 0},
        {223, 0},              {255, 0},
    };
    // A value of 0 marks a code without a counterpart; the reverse direction is checked only for
    // non-zero values.
    for (const Case &c: cases) {
        EXPECT_EQ(key_to_sys(c.key), c.sys) << c.key;
        if (c.sys) {
            // Each row must also map back to the same code.
            EXPECT_EQ(key_from_sys(c.sys), c.key) << c.key;
        }
    }
}

TEST(Keys, EightyNineDistinctCodesMapBothWays)
{
    std::set<unsigned> values;
    // Every code from 0 to 255 is valid input; 0 means the code has no value.
    for (unsigned key = 0; key < 256; ++key) {
        const unsigned sys = key_to_sys(key);
        if (!sys)
            continue;
        // A false second from insert means two codes share a value, and the reverse lookup could
        // then give only one of them.
        EXPECT_TRUE(values.insert(sys).second) << "key " << key << " shares " << sys;
        EXPECT_EQ(key_from_sys(sys), key);
    }
    // The count of codes that have a system value.
    EXPECT_EQ(values.size(), 89u);
}

TEST(Keys, ValuesWithoutACodeGiveNone)
{
    // The keypad Enter (VK_RETURN extended), Alt, the Shift that both
    // Shift keys report before the keyboard tells them apart, 0, and values
    // beyond the table.
    for (unsigned sys: {0x10Du, 0x12u, 0x10u, 0x0u, 0x1FFu, 0x200u, 0xFFFFFFFFu})
        EXPECT_EQ(key_from_sys(sys), KEY_NONE) << std::hex << sys;
}

TEST(Keys, CodesAbove255AreRejected)
{
    for (unsigned key: {256u, 300u, 0xFFFFFFFFu})
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { key_to_sys(key); }), "key_to_sys") << key;
}

} // namespace
