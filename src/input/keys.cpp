#include "input/keys.h"

#include "platform/virtual_keys.h"

#include <array>
#include <stdexcept>

namespace Orv::Input {

namespace {

using namespace Platform;

constexpr std::array<unsigned, 256> make_table()
{
    // The zero fill leaves every code not named below without a virtual key.
    std::array<unsigned, 256> t{};
    t[KEY_BACKSPACE] = VK_BACK;
    t[KEY_TAB] = VK_TAB;
    t[KEY_ENTER] = VK_RETURN;
    t[KEY_ESC] = VK_ESCAPE;
    t[KEY_SPACE] = VK_SPACE;
    for (unsigned i = 0; i < 10; ++i)
        t[KEY_0 + i] = '0' + i;
    for (unsigned i = 0; i < 26; ++i)
        t[KEY_A + i] = 'A' + i;
    t[KEY_LEFT] = SYS_EXTENDED | VK_LEFT;
    t[KEY_RIGHT] = SYS_EXTENDED | VK_RIGHT;
    t[KEY_UP] = SYS_EXTENDED | VK_UP;
    t[KEY_DOWN] = SYS_EXTENDED | VK_DOWN;
    t[KEY_HOME] = SYS_EXTENDED | VK_HOME;
    t[KEY_END] = SYS_EXTENDED | VK_END;
    t[KEY_PGUP] = SYS_EXTENDED | VK_PRIOR;
    t[KEY_PGDN] = SYS_EXTENDED | VK_NEXT;
    t[KEY_INSERT] = SYS_EXTENDED | VK_INSERT;
    t[KEY_DELETE] = SYS_EXTENDED | VK_DELETE;
    for (unsigned i = 0; i < 12; ++i)
        t[KEY_F1 + i] = VK_F1 + i;
    t[KEY_SHIFT_L] = VK_LSHIFT;
    t[KEY_SHIFT_R] = VK_RSHIFT;
    t[KEY_CTRL_L] = VK_CONTROL;
    // Both Ctrl keys arrive as VK_CONTROL; only the extended flag tells the right one apart.
    t[KEY_CTRL_R] = SYS_EXTENDED | VK_CONTROL;
    t[KEY_SUPER_L] = VK_LWIN;
    t[KEY_SUPER_R] = VK_RWIN;
    t[KEY_CAPS_LOCK] = VK_CAPITAL;
    t[KEY_SCROLL_LOCK] = VK_SCROLL;
    t[KEY_NUM_LOCK] = SYS_EXTENDED | VK_NUMLOCK;
    for (unsigned i = 0; i < 10; ++i)
        t[KEY_KP0 + i] = VK_NUMPAD0 + i;
    t[KEY_KP_ADD] = VK_ADD;
    t[KEY_KP_SUBTRACT] = VK_SUBTRACT;
    t[KEY_KP_MULTIPLY] = VK_MULTIPLY;
    t[KEY_KP_DIVIDE] = SYS_EXTENDED | VK_DIVIDE;
    t[KEY_KP_SEPARATOR] = VK_SEPARATOR;
    t[KEY_PAUSE] = VK_PAUSE;
    t[KEY_PRINT_SCREEN] = VK_SNAPSHOT;
    return t;
}

constexpr std::array<unsigned, 256> to_sys = make_table();

// Every value lies below this: a virtual-key code with the extended flag.
constexpr unsigned SYS_RANGE = 2 * SYS_EXTENDED;

} // namespace

unsigned key_to_sys(unsigned key)
{
    // Codes 256 and up have no entry, so they are rejected instead of being read past the table.
    if (key >= to_sys.size())
        throw std::invalid_argument("key_to_sys");
    return to_sys[key];
}

unsigned key_from_sys(unsigned sys)
{
    // A function-local static is built once, on the first call, and reused. Codes with no virtual
    // key are skipped. If two codes ever shared a value, the higher code would win.
    static const std::array<unsigned char, SYS_RANGE> from_sys = [] {
        std::array<unsigned char, SYS_RANGE> r{};
        for (unsigned key = 0; key < to_sys.size(); ++key)
            if (to_sys[key])
                r[to_sys[key]] = static_cast<unsigned char>(key);
        return r;
    }();
    // For example SYS_EXTENDED | VK_LEFT gives KEY_LEFT (160). Any value at or above 2 *
    // SYS_EXTENDED gives KEY_NONE.
    return sys < from_sys.size() ? from_sys[sys] : KEY_NONE;
}

} // namespace Orv::Input
