/*
 * Answers keyboard questions through the X server's current key mapping. It converts between
 * virtual keys and scan codes, which are X key codes less 8. Key names come from the unmodified
 * symbol in the active XKB group.
 */
#include "platform/x11_keyboard_layout.h"

#include "platform/x11_connection.h"
#include "platform/x11_keymap.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace Orv::Platform {

namespace {

// X key codes start at 8; the window layer's scan codes at 0.
constexpr unsigned KEYCODE_OFFSET = 8;

// If the state query fails, group 0 is used.
int current_group(::Display *display)
{
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return 0;
    return state.group;
}

KeySym base_symbol(::Display *display, KeyCode keycode)
{
    const int group = current_group(display);
    // Level 0 is the key without modifiers. A group that leaves this key empty falls back to the
    // first group.
    KeySym symbol = XkbKeycodeToKeysym(display, keycode, group, 0);
    if (symbol == NoSymbol && group != 0)
        symbol = XkbKeycodeToKeysym(display, keycode, 0, 0);
    // The keypad's keys are known by what they type with Num Lock on.
    if (IsKeypadKey(symbol)) {
        const KeySym num_lock = XkbKeycodeToKeysym(display, keycode, group, 1);
        if (IsKeypadKey(num_lock))
            symbol = num_lock;
    }
    return symbol;
}

} // namespace

unsigned virtual_key_to_scan_code(X11Connection &connection, unsigned code, bool extended)
{
    const KeySym symbol = virtual_key_to_keysym(code, extended);
    if (symbol == NoSymbol)
        return 0;
    const KeyCode keycode = XKeysymToKeycode(connection.get_xdisplay(), symbol);
    // XKeysymToKeycode gives 0 when no key produces the symbol, which is below the offset and so
    // yields scan code 0.
    return keycode >= KEYCODE_OFFSET ? keycode - KEYCODE_OFFSET : 0;
}

std::string get_key_name_text(X11Connection &connection, std::int64_t lparam)
{
    const unsigned scan = (lparam >> 16) & 0xFF;
    // Scan code 0 is what no key has.
    if (scan == 0 || scan + KEYCODE_OFFSET > 255)
        return std::string();
    const KeySym symbol = base_symbol(connection.get_xdisplay(), KeyCode(scan + KEYCODE_OFFSET));
    if (symbol == NoSymbol)
        return std::string();
    KeySym lower, upper;
    XConvertCase(symbol, &lower, &upper);
    // Printable ASCII symbols other than space are returned as their capital character, so a key
    // with symbol a gives "A". Space and every other symbol use the X name, for example "space".
    if (upper > XK_space && upper <= XK_asciitilde)
        return std::string(1, static_cast<char>(upper));
    const char *text = XKeysymToString(upper);
    return text ? text : std::string();
}

} // namespace Orv::Platform
