/*
 * Turns a window's key messages into button changes under engine key codes, using key_from_sys.
 * Character messages are forwarded to signal_character. Key names come from the X11 keyboard
 * layout, reached through the window's native connection.
 */
#include "input/keyboard.h"

#include "graphics/window_private.h"
#include "input/keys.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "platform/x11_keyboard_layout.h"

#include <cstdint>

namespace Orv::Input {

using namespace Platform;

namespace {

unsigned scan_code(std::int64_t lparam)
{
    // Bits 16 to 23 of the message's lparam hold the scan code; for example 0x002A0001 gives 0x2A.
    return (lparam >> 16) & 0xFF;
}

} // namespace

Keyboard::Keyboard(Graphics::Window &window): window(window)
{
    name = "Keyboard";
    // Every key code from 0 to 255 has a slot before the first message arrives.
    buttons.resize(256, 0);
    window.signal_input_event.connect(sigc::mem_fun(*this, &Keyboard::input_event));
}

std::string Keyboard::get_button_name(unsigned key) const
{
    if (key == KEY_NONE)
        return "None";
    const unsigned sys = key_to_sys(key);
    const bool extended = sys & SYS_EXTENDED;
    // X numbers twin keys apart, so the flag picks the key already here.
    const unsigned scan = virtual_key_to_scan_code(connection(), sys & 0xFF, extended);
    const std::int64_t lparam = (std::int64_t(scan) << 16) | (extended ? KF_EXTENDED : 0);
    const std::string text = get_key_name_text(connection(), lparam);
    return text.empty() ? Device::get_button_name(key) : text;
}

void Keyboard::input_event(const Graphics::Window::Event &event)
{
    switch (event.message) {
    case WM_KEYDOWN:
    case WM_KEYUP: {
        unsigned sys = static_cast<std::uint32_t>(event.wparam);
        // An extended key and its plain twin then differ by 0x100. Extended VK_LEFT becomes
        // KEY_LEFT, while the plain VK_LEFT has no entry in the table and becomes KEY_NONE.
        if (event.lparam & KF_EXTENDED)
            sys += SYS_EXTENDED;
        // Both Shifts arrive as VK_SHIFT; only their keys tell them apart.
        if (sys == VK_SHIFT) {
            const unsigned right = virtual_key_to_scan_code(connection(), VK_RSHIFT, false);
            // The scan code of the message is compared with the one the layout gives for the right
            // Shift.
            sys = scan_code(event.lparam) == right ? VK_RSHIFT : VK_LSHIFT;
        }
        // Keys without an engine code all go to button KEY_NONE.
        set_button_state(key_from_sys(sys), event.message == WM_KEYDOWN, true);
        break;
    }
    case WM_CHAR:
        signal_character(static_cast<std::uint32_t>(event.wparam));
        break;
    default:
        break;
    }
}

X11Connection &Keyboard::connection() const
{
    return window.get_private().native->get_connection();
}

} // namespace Orv::Input
