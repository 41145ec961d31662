/*
 * Maps X key symbols to virtual-key codes with extended flags, and back. Lookups try the ranges of
 * consecutive symbols first and then a table of single symbols. Order within each list decides the
 * reverse lookup, because the first match wins. A virtual key is therefore mapped back to the
 * unshifted symbol, to the left-hand key of a pair, or to the uppercase letter.
 */
#include "platform/x11_keymap.h"

#include "platform/virtual_keys.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <iterator>

namespace Orv::Platform {

namespace {

// One symbol and its virtual key. The extended flag tells apart keys that share a code, such as
// the arrow keys and the keypad's arrows.
struct Entry {
    unsigned long keysym;
    unsigned code;
    bool extended;
};

// Symbols that ranges below do not cover. Where two symbols share a key
// (grave and asciitilde), the unshifted one comes first.
const Entry table[] = {
    {XK_BackSpace, VK_BACK, false},
    {XK_Tab, VK_TAB, false},
    {XK_ISO_Left_Tab, VK_TAB, false},
    {XK_Return, VK_RETURN, false},
    {XK_Escape, VK_ESCAPE, false},
    {XK_space, VK_SPACE, false},
    {XK_Pause, VK_PAUSE, false},
    {XK_Print, VK_SNAPSHOT, false},
    {XK_Caps_Lock, VK_CAPITAL, false},
    {XK_Scroll_Lock, VK_SCROLL, false},
    {XK_Num_Lock, VK_NUMLOCK, true},
    {XK_Shift_L, VK_SHIFT, false},
    {XK_Shift_R, VK_SHIFT, false},
    {XK_Shift_L, VK_LSHIFT, false}, // reached only from the code
    {XK_Shift_R, VK_RSHIFT, false},
    {XK_Control_L, VK_CONTROL, false},
    {XK_Control_R, VK_CONTROL, true},
    {XK_Alt_L, VK_MENU, false},
    {XK_Meta_L, VK_MENU, false},
    {XK_Alt_R, VK_MENU, true},
    {XK_Meta_R, VK_MENU, true},
    {XK_ISO_Level3_Shift, VK_MENU, true},
    {XK_Super_L, VK_LWIN, false},
    {XK_Super_R, VK_RWIN, false},
    {XK_Menu, VK_APPS, true},
    {XK_Left, VK_LEFT, true},
    {XK_Up, VK_UP, true},
    {XK_Right, VK_RIGHT, true},
    {XK_Down, VK_DOWN, true},
    {XK_Home, VK_HOME, true},
    {XK_End, VK_END, true},
    {XK_Prior, VK_PRIOR, true},
    {XK_Next, VK_NEXT, true},
    {XK_Insert, VK_INSERT, true},
    {XK_Delete, VK_DELETE, true},
    {XK_KP_Left, VK_LEFT, false},
    {XK_KP_Up, VK_UP, false},
    {XK_KP_Right, VK_RIGHT, false},
    {XK_KP_Down, VK_DOWN, false},
    {XK_KP_Home, VK_HOME, false},
    {XK_KP_End, VK_END, false},
    {XK_KP_Prior, VK_PRIOR, false},
    {XK_KP_Next, VK_NEXT, false},
    {XK_KP_Insert, VK_INSERT, false},
    {XK_KP_Delete, VK_DELETE, false},
    {XK_KP_Begin, VK_CLEAR, false},
    {XK_KP_Enter, VK_RETURN, true},
    {XK_KP_Multiply, VK_MULTIPLY, false},
    {XK_KP_Add, VK_ADD, false},
    {XK_KP_Separator, VK_SEPARATOR, false},
    {XK_KP_Subtract, VK_SUBTRACT, false},
    {XK_KP_Decimal, VK_DECIMAL, false},
    {XK_KP_Divide, VK_DIVIDE, true},
    {XK_semicolon, VK_OEM_1, false},
    {XK_colon, VK_OEM_1, false},
    {XK_equal, VK_OEM_PLUS, false},
    {XK_plus, VK_OEM_PLUS, false},
    {XK_comma, VK_OEM_COMMA, false},
    {XK_minus, VK_OEM_MINUS, false},
    {XK_underscore, VK_OEM_MINUS, false},
    {XK_period, VK_OEM_PERIOD, false},
    {XK_slash, VK_OEM_2, false},
    {XK_question, VK_OEM_2, false},
    {XK_grave, VK_OEM_3, false},
    {XK_asciitilde, VK_OEM_3, false},
    {XK_bracketleft, VK_OEM_4, false},
    {XK_braceleft, VK_OEM_4, false},
    {XK_backslash, VK_OEM_5, false},
    {XK_bar, VK_OEM_5, false},
    {XK_bracketright, VK_OEM_6, false},
    {XK_braceright, VK_OEM_6, false},
    {XK_apostrophe, VK_OEM_7, false},
    {XK_quotedbl, VK_OEM_7, false},
    {XK_less, VK_OEM_102, false},
    {XK_greater, VK_OEM_102, false},
};

// A block of consecutive symbols mapped to consecutive codes, starting at code. Digits and letters
// use their ASCII value as the code.
struct Range {
    unsigned long first, last;
    unsigned code;
};

const Range ranges[] = {
    {XK_0, XK_9, '0'},
    {XK_A, XK_Z, 'A'},
    {XK_a, XK_z, 'A'},
    {XK_KP_0, XK_KP_9, VK_NUMPAD0},
    {XK_F1, XK_F24, VK_F1},
};

} // namespace

VirtualKey keysym_to_virtual_key(unsigned long keysym)
{
    // The offset within a range carries over to the code, so XK_c gives 'A' + 2 = 'C'. Range
    // results are never extended.
    for (const Range &r: ranges)
        if (keysym >= r.first && keysym <= r.last)
            return {unsigned(r.code + (keysym - r.first)), false};
    // A symbol that appears twice, such as XK_Shift_L, always resolves to its first entry, which
    // is why the VK_LSHIFT entry is reached only by code.
    for (const Entry &e: table)
        if (e.keysym == keysym)
            return {e.code, e.extended};
    return {VK_UNKNOWN, false};
}

unsigned long virtual_key_to_keysym(unsigned code, bool extended)
{
    // Ranges give only non-extended keys. Since the uppercase range comes before the lowercase
    // one, 'C' maps back to XK_C.
    if (!extended)
        for (const Range &r: ranges)
            if (code >= r.code && code <= r.code + (r.last - r.first))
                return r.first + (code - r.code);
    // Both the code and the flag must match. So VK_LEFT maps to XK_Left when extended and to
    // XK_KP_Left when not, and VK_OEM_3 maps to XK_grave.
    for (const Entry &e: table)
        if (e.code == code && e.extended == extended)
            return e.keysym;
    return NoSymbol;
}

} // namespace Orv::Platform
