/*
 * Tests X11EventTranslator, which turns Xlib events into Windows-style messages (message, wparam,
 * lparam), and the keymap functions that map between X keysyms and virtual keys. The fixture's
 * translator starts with the window's geometry and the two protocol atoms. It keeps state across
 * calls: held keys, geometry, focus and the pending update area, so the order of translate calls
 * inside a test matters. translate supplies the keysym and text that a key lookup would give, so
 * no X server is needed.
 */
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "platform/x11_event_translator.h"
#include "platform/x11_keymap.h"

// Xlib's macros (None, Bool) break gtest's headers when they come first.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>
#include <vector>

namespace {

using namespace Orv::Platform;

constexpr unsigned long window = 0x400001;
// The close test builds its client message from these same numbers, which the translator got in
// its constructor.
constexpr unsigned long wm_protocols = 301, wm_delete_window = 302;

class Translation: public ::testing::Test {
protected:
    // Created at (10, 20), 640 x 480.
    X11EventTranslator translator{10, 20, 640, 480, wm_protocols, wm_delete_window};

    std::vector<WindowMessage> translate(const XEvent &ev, unsigned long keysym = 0, const std::string &text = "")
    {
        std::vector<WindowMessage> out;
        translator.translate(ev, {keysym, text}, out);
        return out;
    }

    // The XEvent starts zeroed, so unset fields are 0. Setting the window lets expect_messages
    // check that each message carries it.
    static XEvent event(int type)
    {
        XEvent ev{};
        ev.type = type;
        ev.xany.window = window;
        return ev;
    }

    static XEvent key(int type, unsigned keycode, unsigned state = 0)
    {
        XEvent ev = event(type);
        ev.xkey.keycode = keycode;
        ev.xkey.state = state;
        return ev;
    }

    static XEvent configure(int x, int y, int width, int height)
    {
        XEvent ev = event(ConfigureNotify);
        ev.xconfigure.x = x;
        ev.xconfigure.y = y;
        ev.xconfigure.width = width;
        ev.xconfigure.height = height;
        return ev;
    }

    static XEvent button(int type, unsigned number, unsigned state, int x, int y)
    {
        XEvent ev = event(type);
        ev.xbutton.button = number;
        ev.xbutton.state = state;
        ev.xbutton.x = x;
        ev.xbutton.y = y;
        // Root coordinates are offset by (100, 200) so a test can tell which pair a message used.
        // For example, the wheel's lparam 0x00CA0065 is (101, 202) from x 1, y 2.
        ev.xbutton.x_root = x + 100;
        ev.xbutton.y_root = y + 200;
        return ev;
    }

    static XEvent expose(int x, int y, int width, int height, int count)
    {
        XEvent ev = event(Expose);
        ev.xexpose.x = x;
        ev.xexpose.y = y;
        ev.xexpose.width = width;
        ev.xexpose.height = height;
        ev.xexpose.count = count;
        return ev;
    }

    // The defaults are the mode and detail that produce focus messages in FocusChangesOnce.
    static XEvent focus(int type, int mode = NotifyNormal, int detail = NotifyNonlinear)
    {
        XEvent ev = event(type);
        ev.xfocus.mode = mode;
        ev.xfocus.detail = detail;
        return ev;
    }
};

struct Expected {
    std::uint32_t message;
    std::uint64_t wparam;
    std::int64_t lparam;
};

// The size check is an ASSERT so that a length mismatch stops the loop before it indexes past the
// shorter vector.
void expect_messages(const std::vector<WindowMessage> &got, const std::vector<Expected> &expected)
{
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].window, window) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wparam, expected[i].wparam) << i;
        EXPECT_EQ(got[i].lparam, expected[i].lparam) << std::hex << i << " " << got[i].lparam;
    }
}

// Key lparams follow the Windows layout: repeat count 1 in the low word, scan code in bits 16 to
// 23, extended flag in bit 24, previous state in bit 30 and transition in bit 31. For example, the
// release's 0xC01E0001 has bits 31 and 30 set, scan code 0x1E and count 1.
TEST_F(Translation, KeyMessages)
{
    // Key code 38 is the A key: scan code 0x1E.
    expect_messages(translate(key(KeyPress, 38), XK_a, "a"), {
        {WM_KEYDOWN, 'A', 0x001E0001},
        {WM_CHAR, 'a', 0x001E0001},
    });
    // Held: repeats are presses with the previous-state bit.
    expect_messages(translate(key(KeyPress, 38), XK_a, "a"), {
        {WM_KEYDOWN, 'A', 0x401E0001},
        {WM_CHAR, 'a', 0x401E0001},
    });
    expect_messages(translate(key(KeyRelease, 38), XK_a), {{WM_KEYUP, 'A', 0xC01E0001}});
    // Extended keys; the right Shift shares VK_SHIFT and differs by scan code.
    expect_messages(translate(key(KeyPress, 111), XK_Up), {{WM_KEYDOWN, VK_UP, 0x01670001}});
    expect_messages(translate(key(KeyPress, 105), XK_Control_R), {{WM_KEYDOWN, VK_CONTROL, 0x01610001}});
    expect_messages(translate(key(KeyPress, 62), XK_Shift_R), {{WM_KEYDOWN, VK_SHIFT, 0x00360001}});
    expect_messages(translate(key(KeyPress, 50), XK_Shift_L), {{WM_KEYDOWN, VK_SHIFT, 0x002A0001}});
    // Control characters arrive as WM_CHAR too.
    expect_messages(translate(key(KeyPress, 9), XK_Escape, "\x1b"), {
        {WM_KEYDOWN, VK_ESCAPE, 0x00010001},
        {WM_CHAR, 0x1B, 0x00010001},
    });
    // Latin-1 text is delivered byte by byte, unsigned.
    expect_messages(translate(key(KeyPress, 47), XK_odiaeresis, "\xf6"), {
        {WM_KEYDOWN, VK_UNKNOWN, 0x00270001},
        {WM_CHAR, 0xF6, 0x00270001},
    });
}

// Bit 29 (0x20000000) marks Alt: it is set when the Mod1Mask state is held and also on the Alt
// key's own press, whose state is still empty. With Alt, key messages become WM_SYSKEY* and text
// becomes WM_SYSCHAR. The release 0xE0380001 sets bits 31, 30 and 29.
TEST_F(Translation, AltMakesSystemKeys)
{
    expect_messages(translate(key(KeyPress, 64), XK_Alt_L), {{WM_SYSKEYDOWN, VK_MENU, 0x20380001}});
    expect_messages(translate(key(KeyPress, 71, Mod1Mask), XK_F5), {{WM_SYSKEYDOWN, VK_F1 + 4, 0x203F0001}});
    expect_messages(translate(key(KeyPress, 38, Mod1Mask), XK_a, "a"), {
        {WM_SYSKEYDOWN, 'A', 0x201E0001},
        {WM_SYSCHAR, 'a', 0x201E0001},
    });
    expect_messages(translate(key(KeyRelease, 64, Mod1Mask), XK_Alt_L), {{WM_SYSKEYUP, VK_MENU, 0xE0380001}});
}

// The first event repeats the constructor's geometry, so nothing changes and nothing is sent. Each
// lparam packs two 16-bit values: (-5, -7) gives low word 0xFFFB and high word 0xFFF9. When both
// size and position change, WM_SIZE comes before WM_MOVE.
TEST_F(Translation, ConfigureReportsChangesOnly)
{
    EXPECT_TRUE(translate(configure(10, 20, 640, 480)).empty());
    expect_messages(translate(configure(10, 20, 800, 600)), {{WM_SIZE, 0, make_lparam(800, 600)}});
    expect_messages(translate(configure(-5, -7, 800, 600)), {{WM_MOVE, 0, 0xFFF9FFFB}});
    expect_messages(translate(configure(0, 0, 1, 2)), {
        {WM_SIZE, 0, 0x00020001},
        {WM_MOVE, 0, 0},
    });
}

// X reports the button state from before the event, so the wparam flags add the pressed button and
// drop the released one. Releasing button 1 with buttons 1 and 3 held leaves MK_RBUTTON. lparam
// holds y in the high word and x in the low word: (3, -4) gives 0xFFFC0003.
TEST_F(Translation, MouseMessages)
{
    expect_messages(translate(button(ButtonPress, 1, ShiftMask, 3, -4)),
                    {{WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0xFFFC0003}});
    expect_messages(translate(button(ButtonPress, 3, Button1Mask, 3, 4)),
                    {{WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 0x00040003}});
    expect_messages(translate(button(ButtonRelease, 1, Button1Mask | Button3Mask | ControlMask, 3, 4)),
                    {{WM_LBUTTONUP, MK_RBUTTON | MK_CONTROL, 0x00040003}});
    expect_messages(translate(button(ButtonPress, 2, 0, 0, 0)), {{WM_MBUTTONDOWN, MK_MBUTTON, 0}});
    expect_messages(translate(button(ButtonRelease, 2, Button2Mask, 0, 0)), {{WM_MBUTTONUP, 0, 0}});
    // The wheel: one step per press, at screen coordinates, up positive.
    expect_messages(translate(button(ButtonPress, 4, 0, 1, 2)), {{WM_MOUSEWHEEL, 120u << 16, 0x00CA0065}});
    expect_messages(translate(button(ButtonPress, 5, ShiftMask, 1, 2)),
                    {{WM_MOUSEWHEEL, (0xFF88u << 16) | MK_SHIFT, 0x00CA0065}});
    EXPECT_TRUE(translate(button(ButtonRelease, 4, 0, 1, 2)).empty());
    EXPECT_TRUE(translate(button(ButtonPress, 8, 0, 1, 2)).empty());

    XEvent motion = event(MotionNotify);
    motion.xmotion.x = 7;
    motion.xmotion.y = 9;
    motion.xmotion.state = Button1Mask;
    // Motion first gives WM_SETCURSOR, with the window in wparam and HTCLIENT plus the mouse
    // message in lparam's high word, and then WM_MOUSEMOVE.
    expect_messages(translate(motion), {
        {WM_SETCURSOR, window, HTCLIENT | (WM_MOUSEMOVE << 16)},
        {WM_MOUSEMOVE, MK_LBUTTON, 0x00090007},
    });
    expect_messages(translate(event(EnterNotify)), {{WM_SETCURSOR, window, HTCLIENT}});
    expect_messages(translate(event(LeaveNotify)), {{WM_SETCURSOR, window, HTNOWHERE}});
}

// After focus arrives, a virtual FocusIn, a grab FocusOut and a pointer FocusOut yield nothing. A
// plain FocusOut yields WM_KILLFOCUS, and repeating it with focus already lost yields nothing.
TEST_F(Translation, FocusChangesOnce)
{
    expect_messages(translate(focus(FocusIn)), {{WM_SETFOCUS, 0, 0}});
    EXPECT_TRUE(translate(focus(FocusIn, NotifyNormal, NotifyVirtual)).empty());
    EXPECT_TRUE(translate(focus(FocusOut, NotifyGrab)).empty());
    EXPECT_TRUE(translate(focus(FocusOut, NotifyNormal, NotifyPointer)).empty());
    expect_messages(translate(focus(FocusOut)), {{WM_KILLFOCUS, 0, 0}});
    EXPECT_TRUE(translate(focus(FocusOut)).empty());
}

// Exposures with count above 0 only grow the update area, and count 0 emits WM_PAINT. The four
// areas span x 0 to 50 and y 2 to 35, with right and bottom exclusive. Until validate clears the
// area, later exposure grows it without another WM_PAINT.
TEST_F(Translation, ExposuresGatherIntoOnePaint)
{
    X11Rect r;
    EXPECT_FALSE(translator.get_update_rect(r));
    EXPECT_TRUE(translate(expose(10, 10, 5, 5, 2)).empty());
    EXPECT_TRUE(translate(expose(0, 30, 5, 5, 1)).empty());
    expect_messages(translate(expose(40, 12, 10, 1, 0)), {{WM_PAINT, 0, 0}});
    // More exposure before the paint: no second WM_PAINT, a larger area.
    EXPECT_TRUE(translate(expose(2, 2, 1, 1, 0)).empty());
    ASSERT_TRUE(translator.get_update_rect(r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 35);
    translator.validate();
    EXPECT_FALSE(translator.get_update_rect(r));
    expect_messages(translate(expose(1, 1, 1, 1, 0)), {{WM_PAINT, 0, 0}});
}

// WM_CLOSE comes only for a WM_PROTOCOLS message whose first long is WM_DELETE_WINDOW. Another
// protocol, or another message type, gives nothing.
TEST_F(Translation, CloseRequest)
{
    XEvent ev = event(ClientMessage);
    ev.xclient.message_type = wm_protocols;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = wm_delete_window;
    expect_messages(translate(ev), {{WM_CLOSE, 0, 0}});
    ev.xclient.data.l[0] = wm_delete_window + 1;
    EXPECT_TRUE(translate(ev).empty());
    ev.xclient.message_type = wm_protocols + 5;
    ev.xclient.data.l[0] = wm_delete_window;
    EXPECT_TRUE(translate(ev).empty());
}

// Letters map to their uppercase code whatever the keysym's case. The extended flag separates
// main-block keys such as Left, Home and Delete from their unextended keypad twins, while keypad
// Enter, keypad Divide and Num Lock are the extended ones. Unknown keysyms give VK_UNKNOWN.
TEST(Keymap, SymbolsToVirtualKeys)
{
    struct Case {
        unsigned long keysym;
        unsigned code;
        bool extended;
    };
    const Case cases[] = {
        {XK_a, 'A', false},         {XK_Z, 'Z', false},          {XK_0, '0', false},
        {XK_9, '9', false},         {XK_F1, VK_F1, false},       {XK_F12, VK_F1 + 11, false},
        {XK_Return, VK_RETURN, false}, {XK_KP_Enter, VK_RETURN, true}, {XK_BackSpace, VK_BACK, false},
        {XK_Tab, VK_TAB, false},    {XK_space, VK_SPACE, false}, {XK_Escape, VK_ESCAPE, false},
        {XK_Left, VK_LEFT, true},   {XK_Down, VK_DOWN, true},    {XK_KP_Left, VK_LEFT, false},
        {XK_Home, VK_HOME, true},   {XK_Prior, VK_PRIOR, true},  {XK_KP_Next, VK_NEXT, false},
        {XK_Delete, VK_DELETE, true}, {XK_KP_Delete, VK_DELETE, false}, {XK_Insert, VK_INSERT, true},
        {XK_KP_0, VK_NUMPAD0, false}, {XK_KP_9, VK_NUMPAD0 + 9, false}, {XK_KP_Add, VK_ADD, false},
        {XK_KP_Subtract, VK_SUBTRACT, false}, {XK_KP_Multiply, VK_MULTIPLY, false},
        {XK_KP_Divide, VK_DIVIDE, true}, {XK_KP_Separator, VK_SEPARATOR, false},
        {XK_Shift_L, VK_SHIFT, false}, {XK_Shift_R, VK_SHIFT, false}, {XK_Control_L, VK_CONTROL, false},
        {XK_Control_R, VK_CONTROL, true}, {XK_Alt_L, VK_MENU, false}, {XK_Super_L, VK_LWIN, false},
        {XK_Super_R, VK_RWIN, false}, {XK_Caps_Lock, VK_CAPITAL, false}, {XK_Scroll_Lock, VK_SCROLL, false},
        {XK_Num_Lock, VK_NUMLOCK, true}, {XK_Pause, VK_PAUSE, false}, {XK_Print, VK_SNAPSHOT, false},
        {XK_minus, VK_OEM_MINUS, false}, {XK_bracketleft, VK_OEM_4, false},
        {XK_odiaeresis, VK_UNKNOWN, false}, {NoSymbol, VK_UNKNOWN, false},
    };
    for (const Case &c: cases) {
        const VirtualKey vk = keysym_to_virtual_key(c.keysym);
        EXPECT_EQ(vk.code, c.code) << std::hex << c.keysym;
        EXPECT_EQ(vk.extended, c.extended) << std::hex << c.keysym;
    }
}

// The extended flag chooses between main-block and keypad keysyms, and VK_LSHIFT and VK_RSHIFT
// pick the side. Combinations with no key, such as an extended 'A' or an unextended Num Lock, give
// NoSymbol.
TEST(Keymap, VirtualKeysToSymbols)
{
    struct Case {
        unsigned code;
        bool extended;
        unsigned long keysym;
    };
    const Case cases[] = {
        {'A', false, XK_A},           {'7', false, XK_7},        {VK_F1 + 9, false, XK_F10},
        {VK_NUMPAD0 + 3, false, XK_KP_3}, {VK_LEFT, true, XK_Left}, {VK_LEFT, false, XK_KP_Left},
        {VK_LSHIFT, false, XK_Shift_L}, {VK_RSHIFT, false, XK_Shift_R}, {VK_CONTROL, true, XK_Control_R},
        {VK_RETURN, true, XK_KP_Enter}, {VK_NUMLOCK, true, XK_Num_Lock}, {VK_NUMLOCK, false, NoSymbol},
        {'A', true, NoSymbol},        {0x07, false, NoSymbol},
    };
    for (const Case &c: cases)
        EXPECT_EQ(virtual_key_to_keysym(c.code, c.extended), c.keysym) << std::hex << c.code;
}

} // namespace
