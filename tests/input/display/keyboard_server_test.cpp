// Keys pressed on the X server, and key names from its keyboard layout.

#include "input/keys.h"
#include "keyboard_test_support.h"
#include "support/thrown.h"
#include "x_probe.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <stdexcept>

namespace {

using namespace Orv::Input;
using Orv::Testing::thrown_text;
using OrvTest::pump_until;
using Events = std::vector<std::string>;

using KeyboardNames = OrvTest::KeyboardOnWindow;
using KeyboardServer = OrvTest::KeyboardOnWindow;

// Names of coded keys come from the server's layout; KEY_NONE is "None".
TEST_F(KeyboardNames, NamesFollowTheLayout)
{
    struct Case {
        unsigned key;
        const char *name;
    };
    const Case cases[] = {
        {KEY_NONE, "None"},
        {KEY_A, "A"},
        {KEY_Z, "Z"},
        {KEY_1, "1"},
        {KEY_ENTER, "Return"},
        {KEY_ESC, "Escape"},
        {KEY_SPACE, "space"},
        {KEY_SHIFT_L, "Shift_L"},
        {KEY_SHIFT_R, "Shift_R"},
        {KEY_CTRL_L, "Control_L"},
        {KEY_CTRL_R, "Control_R"},
        {KEY_HOME, "Home"},
        {KEY_LEFT, "Left"},
        {KEY_PGUP, "Prior"},
        {KEY_F1, "F1"},
        {KEY_F12, "F12"},
        {KEY_KP7, "KP_7"},
        {KEY_KP_DIVIDE, "KP_Divide"},
        {KEY_NUM_LOCK, "Num_Lock"},
        // Codes that no key gives.
        {1, "Button 1"},
        {255, "Button 255"},
    };
    for (const Case &c: cases)
        EXPECT_EQ(keyboard.get_button_name(c.key), c.name) << c.key;

    // A code above 255 fails inside key_to_sys, whose name is the exception's text.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { keyboard.get_button_name(256); }), "key_to_sys");
}

TEST_F(KeyboardServer, ReturnAndEscapeArrive)
{
    // A non-zero exit from xdotool fails the test before any waiting.
    ASSERT_EQ(OrvTest::run("xdotool key Return"), 0);
    // Pumps the display until the press, character and release have arrived.
    ASSERT_TRUE(pump_until(display, [&] { return recorded.events.size() >= 3; }));
    EXPECT_EQ(recorded.events, (Events{"press 10", "char 13", "release 10"}));

    recorded.events.clear();
    ASSERT_EQ(OrvTest::run("xdotool key Escape"), 0);
    ASSERT_TRUE(pump_until(display, [&] { return recorded.events.size() >= 3; }));
    // Escape, unlike Return, reports the same value, 27, as key and character.
    EXPECT_EQ(recorded.events, (Events{"press 27", "char 27", "release 27"}));
}

TEST_F(KeyboardServer, TwinKeysArriveApart)
{
    // xdotool would press a modifier's twin with it: the test types the
    // keys themselves.
    OrvTest::XProbe probe;
    // Each key is pressed and released before the next, so the events come in this order.
    for (KeySym symbol: {XK_KP_Enter, XK_Shift_R, XK_Control_R, XK_Shift_L, XK_Control_L}) {
        const KeyCode code = XKeysymToKeycode(probe.get(), symbol);
        // A keycode of 0 means the layout has no key for the symbol.
        ASSERT_NE(code, 0) << symbol;
        XTestFakeKeyEvent(probe.get(), code, True, CurrentTime);
        XTestFakeKeyEvent(probe.get(), code, False, CurrentTime);
    }
    // Flushes the faked events to the server before the window's display is pumped.
    XSync(probe.get(), False);
    // Control_L is typed last, so its release (194) marks the end of the sequence.
    ASSERT_TRUE(pump_until(display, [&] { return recorded.count("release 194") > 0; }));
    EXPECT_EQ(recorded.events, (Events{"press 0", "char 13", "release 0", "press 193", "release 193", "press 195",
                                       "release 195", "press 192", "release 192", "press 194", "release 194"}));
}

TEST_F(KeyboardServer, AHeldKeyRepeatsItsCharacterButPressesOnce)
{
    OrvTest::XProbe probe;
    // Repeats after 50 ms, one every 20 ms.
    ASSERT_TRUE(XkbSetAutoRepeatRate(probe.get(), XkbUseCoreKbd, 50, 20));
    XSync(probe.get(), False);
    ASSERT_EQ(OrvTest::run("xdotool keydown a"), 0);
    // The result is kept and checked only after the key-up, so a failed wait never leaves the key
    // held.
    const bool repeated = pump_until(display, [&] { return recorded.count("char 97") >= 3; });
    ASSERT_EQ(OrvTest::run("xdotool keyup a"), 0);
    ASSERT_TRUE(repeated);
    ASSERT_TRUE(pump_until(display, [&] { return recorded.count("release 65") > 0; }));
    // However often the character repeats, the key is pressed once and released once.
    EXPECT_EQ(recorded.count("press 65"), 1u);
    EXPECT_EQ(recorded.count("release 65"), 1u);
    EXPECT_EQ(recorded.events.front(), "press 65");
    EXPECT_EQ(recorded.events.back(), "release 65");
}

} // namespace
