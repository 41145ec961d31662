// Key messages made up by the test, delivered through the window's own
// dispatcher.

#include "input/keys.h"
#include "keyboard_test_support.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Orv::Input;
using namespace Orv::Platform;
using Orv::Graphics::Window;
using Events = std::vector<std::string>;

// Scan codes of the keys on the server's keyboard (X key codes less 8).
constexpr unsigned SCAN_RETURN = 0x1C;
constexpr unsigned SCAN_SHIFT_L = 0x2A;
constexpr unsigned SCAN_SHIFT_R = 0x36;
constexpr unsigned SCAN_CONTROL_L = 0x1D;
constexpr unsigned SCAN_CONTROL_R = 0x61;
constexpr unsigned SCAN_KP_ENTER = 0x60;

// Builds a key message with repeat count 1 in the low bits and the scan code from bit 16, plus the
// extended flag if asked for.
Window::Event key(std::uint32_t message, unsigned vk, unsigned scan, bool extended = false)
{
    std::int64_t lparam = 1 | (std::int64_t(scan) << 16);
    if (extended)
        lparam |= KF_EXTENDED;
    // Key-up messages also carry the repeat and up flags.
    if (message == WM_KEYUP)
        lparam |= KF_REPEAT | KF_UP;
    return {message, vk, lparam, 0};
}

// The character travels in the second field, with a repeat count of 1.
Window::Event character(unsigned c)
{
    return {WM_CHAR, c, 1, 0};
}

using KeyboardEvents = OrvTest::KeyboardOnWindow;

TEST_F(KeyboardEvents, StartsWithAReleasedButtonPerKeyCode)
{
    EXPECT_EQ(keyboard.get_name(), "Keyboard");
    // One button for each code 0 to 255, all released.
    EXPECT_EQ(keyboard.button_count(), 256u);
    for (unsigned k = 0; k < 256; ++k)
        ASSERT_FALSE(keyboard.get_button_state(k)) << k;
    // Setting a button above 255 still grows the vector, to 301 entries.
    keyboard.set_button_state(300, true, false);
    EXPECT_EQ(keyboard.button_count(), 301u);
    EXPECT_TRUE(keyboard.get_button_state(300));
}

TEST_F(KeyboardEvents, ReturnIsEnterAndTheKeypadEnterHasNoCode)
{
    window.event(key(WM_KEYDOWN, VK_RETURN, SCAN_RETURN));
    EXPECT_TRUE(keyboard.get_button_state(KEY_ENTER));
    window.event(character('\r'));
    window.event(key(WM_KEYUP, VK_RETURN, SCAN_RETURN));
    EXPECT_FALSE(keyboard.get_button_state(KEY_ENTER));
    // The character message passes on the '\r' value 13 untouched; the key itself is KEY_ENTER,
    // 10.
    EXPECT_EQ(recorded.events, (Events{"press 10", "char 13", "release 10"}));

    // Every key without a code is KEY_NONE: while one is held, a second
    // presses nothing, and the first release releases it.
    recorded.events.clear();
    // The extended VK_RETURN is the keypad Enter, which maps to KEY_NONE.
    window.event(key(WM_KEYDOWN, VK_RETURN, SCAN_KP_ENTER, true));
    window.event(key(WM_KEYDOWN, VK_OEM_1, 0x27));
    window.event(key(WM_KEYUP, VK_RETURN, SCAN_KP_ENTER, true));
    window.event(key(WM_KEYUP, VK_OEM_1, 0x27));
    // The second key finds button 0 already held, so it presses nothing; after the first release,
    // the second finds it released and reports nothing.
    EXPECT_EQ(recorded.events, (Events{"press 0", "release 0"}));
}

// The same virtual key gives different codes depending on its scan code and extended flag.
TEST_F(KeyboardEvents, TwinKeysAreToldApart)
{
    struct Case {
        unsigned vk, scan;
        bool extended;
        unsigned key;
    };
    const Case cases[] = {
        {VK_SHIFT, SCAN_SHIFT_L, false, KEY_SHIFT_L},
        {VK_SHIFT, SCAN_SHIFT_R, false, KEY_SHIFT_R},
        {VK_CONTROL, SCAN_CONTROL_L, false, KEY_CTRL_L},
        {VK_CONTROL, SCAN_CONTROL_R, true, KEY_CTRL_R},
        {VK_LEFT, 0x69, true, KEY_LEFT},
        {VK_HOME, 0x66, true, KEY_HOME},
        // The keypad's navigation keys with Num Lock off.
        {VK_LEFT, 0x4B, false, KEY_NONE},
        {VK_HOME, 0x47, false, KEY_NONE},
        {VK_NUMPAD0 + 7, 0x47, false, KEY_KP7},
        {VK_DIVIDE, 0x62, true, KEY_KP_DIVIDE},
    };
    for (const Case &c: cases) {
        recorded.events.clear();
        // Each case is released before the next, so no button is still held when it starts.
        window.event(key(WM_KEYDOWN, c.vk, c.scan, c.extended));
        EXPECT_TRUE(keyboard.get_button_state(c.key));
        window.event(key(WM_KEYUP, c.vk, c.scan, c.extended));
        const std::string code = std::to_string(c.key);
        EXPECT_EQ(recorded.events, (Events{"press " + code, "release " + code})) << c.key;
    }
}

TEST_F(KeyboardEvents, HeldKeysRepeatCharactersButPressOnce)
{
    window.event(key(WM_KEYDOWN, 'A', 0x1E));
    window.event(character('a'));
    Window::Event repeat = key(WM_KEYDOWN, 'A', 0x1E);
    // With the repeat flag set, the key-down is an auto-repeat: its character is reported, but no
    // second press.
    repeat.lparam |= KF_REPEAT;
    window.event(repeat);
    window.event(character('a'));
    window.event(key(WM_KEYUP, 'A', 0x1E));
    EXPECT_EQ(recorded.events, (Events{"press 65", "char 97", "char 97", "release 65"}));
}

TEST_F(KeyboardEvents, OtherMessagesAreIgnored)
{
    // These messages go straight to the keyboard, bypassing the window's dispatcher.
    keyboard.input_event(key(WM_SYSKEYDOWN, VK_MENU, 0x38));
    keyboard.input_event({WM_SYSCHAR, 'x', 1, 0});
    keyboard.input_event({WM_LBUTTONDOWN, MK_LBUTTON, 0, 0});
    keyboard.input_event({WM_SETFOCUS, 0, 0, 0});
    EXPECT_TRUE(recorded.events.empty());
    // None of these messages set a button.
    for (unsigned k = 0; k < 256; ++k)
        ASSERT_FALSE(keyboard.get_button_state(k)) << k;
}

TEST_F(KeyboardEvents, AHandlerThatReturnsTrueStopsTheChain)
{
    // A second keyboard on the same window, with its own handlers.
    OrvTest::TestKeyboard second(window);
    int later = 0;
    // Returns true only for 'q', stopping the second character handler for that character.
    second.signal_character.connect([](unsigned c) { return c == 'q'; });
    // bool(++later) is always true; only the count matters.
    second.signal_character.connect([&later](unsigned) { return bool(++later); });
    // Stops every press before the counting handler, so 'Q' never adds to later.
    second.signal_button_press.connect([](unsigned) { return true; });
    second.signal_button_press.connect([&later](unsigned) { return bool(++later); });
    window.event(character('q'));
    window.event(key(WM_KEYDOWN, 'Q', 0x10));
    EXPECT_EQ(later, 0);
    // 'w' passes the first handler, so the counter reaches 1.
    window.event(character('w'));
    EXPECT_EQ(later, 1);
    // The handlers of another keyboard on the window are another chain.
    EXPECT_EQ(recorded.events, (Events{"char 113", "press 81", "char 119"}));
}

TEST_F(KeyboardEvents, AKeyboardThatGoesFirstIsDisconnected)
{
    // Created after the fixture's keyboard and destroyed before any event.
    auto early = std::make_unique<OrvTest::TestKeyboard>(window);
    early.reset();
    window.event(key(WM_KEYDOWN, 'A', 0x1E));
    // The event still reaches the remaining keyboard, and the destroyed one is no longer called.
    EXPECT_EQ(recorded.events, (Events{"press 65"}));
}

} // namespace
