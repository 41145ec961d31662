/*
 * Turns the X events of one window into engine window messages, appending zero or more messages
 * per event. translate dispatches on the event type, and the helpers compare each event with state
 * kept in the object: the geometry last reported, the keys held down, the focus, and the area
 * still to be painted. The paint state is shared with get_update_rect and validate. A WM_PAINT is
 * sent once, and no further one is sent until validate is called.
 */
#include "platform/x11_event_translator.h"

#include "platform/virtual_keys.h"
#include "platform/x11_keymap.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace Orv::Platform {

namespace {

// Converts an X modifier and button state into the MK_ flags of a mouse message's wparam.
std::uint64_t mouse_flags(unsigned state)
{
    std::uint64_t flags = 0;
    if (state & Button1Mask)
        flags |= MK_LBUTTON;
    if (state & Button3Mask)
        flags |= MK_RBUTTON;
    if (state & ShiftMask)
        flags |= MK_SHIFT;
    if (state & ControlMask)
        flags |= MK_CONTROL;
    if (state & Button2Mask)
        flags |= MK_MBUTTON;
    return flags;
}

WindowMessage message(unsigned long window, std::uint32_t number, std::uint64_t wparam, std::int64_t lparam)
{
    return {window, number, wparam, lparam};
}

} // namespace

X11EventTranslator::X11EventTranslator(int x, int y, unsigned width, unsigned height,
                                       unsigned long wm_protocols, unsigned long wm_delete_window)
    : x(x), y(y), width(width), height(height), wm_protocols(wm_protocols), wm_delete_window(wm_delete_window)
{
}

void X11EventTranslator::translate(const XEvent &ev, const X11KeyLookup &lookup, std::vector<WindowMessage> &out)
{
    const unsigned long w = ev.xany.window;
    switch (ev.type) {
    case KeyPress:
    case KeyRelease:
        key(ev, lookup, out);
        break;
    case ButtonPress:
    case ButtonRelease:
        button(ev, out);
        break;
    case MotionNotify:
        // The cursor message comes first and carries the hit-test code in its low word and the
        // mouse message in its high word.
        out.push_back(message(w, WM_SETCURSOR, w, HTCLIENT | (std::int64_t(WM_MOUSEMOVE) << 16)));
        out.push_back(message(w, WM_MOUSEMOVE, mouse_flags(ev.xmotion.state),
                              make_lparam(ev.xmotion.x, ev.xmotion.y)));
        break;
    case EnterNotify:
        out.push_back(message(w, WM_SETCURSOR, w, HTCLIENT));
        break;
    case LeaveNotify:
        out.push_back(message(w, WM_SETCURSOR, w, HTNOWHERE));
        break;
    case FocusIn:
    case FocusOut:
        // Keyboard grabs move no focus for the program, and pointer focus
        // is no keyboard focus.
        if (ev.xfocus.mode != NotifyGrab && ev.xfocus.mode != NotifyUngrab && ev.xfocus.detail != NotifyPointer)
            focus(w, ev.type == FocusIn, out);
        break;
    case Expose:
        expose(ev, out);
        break;
    case ConfigureNotify:
        configure(ev, out);
        break;
    case ClientMessage:
        // Only a WM_PROTOCOLS message whose first long is WM_DELETE_WINDOW becomes WM_CLOSE.
        if (ev.xclient.message_type == wm_protocols && ev.xclient.format == 32
            && static_cast<unsigned long>(ev.xclient.data.l[0]) == wm_delete_window)
            out.push_back(message(w, WM_CLOSE, 0, 0));
        break;
    default:
        break;
    }
}

// Bits 0-15 of lparam hold a repeat count of 1, and bits 16-23 hold the key code less 8. For
// example, key code 38 gives scan code 30 in bits 16-23.
void X11EventTranslator::key(const XEvent &ev, const X11KeyLookup &lookup, std::vector<WindowMessage> &out)
{
    const XKeyEvent &k = ev.xkey;
    const VirtualKey vk = keysym_to_virtual_key(lookup.keysym);
    const unsigned code = k.keycode & 0xFF;
    // X key codes are the kernel's key numbers plus 8, and those equal the
    // PC keyboard's scan codes for the main block.
    std::int64_t lparam = 1 | (std::int64_t((code - 8) & 0xFF) << 16);
    if (vk.extended)
        lparam |= KF_EXTENDED;
    // Pressing Alt itself counts as Alt held, because the event's state shows the modifiers from
    // before the event.
    const bool alt = (k.state & Mod1Mask) || vk.code == VK_MENU;
    if (alt)
        lparam |= KF_ALTDOWN;
    if (ev.type == KeyPress) {
        // A press of a key that is already marked down is flagged as a repeat.
        if (keys_down[code])
            lparam |= KF_REPEAT;
        keys_down[code] = true;
        out.push_back(message(k.window, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk.code, lparam));
        // Each typed character becomes its own character message, with the same lparam as the
        // key-down message.
        for (char c: lookup.text)
            out.push_back(message(k.window, alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(c), lparam));
    } else {
        keys_down[code] = false;
        // A key-up message always carries KF_REPEAT and KF_UP.
        out.push_back(message(k.window, alt ? WM_SYSKEYUP : WM_KEYUP, vk.code, lparam | KF_REPEAT | KF_UP));
    }
}

void X11EventTranslator::button(const XEvent &ev, std::vector<WindowMessage> &out)
{
    const XButtonEvent &b = ev.xbutton;
    const bool press = ev.type == ButtonPress;
    // Wheel coordinates are taken relative to the root window, unlike the other button messages,
    // which use window coordinates.
    if (b.button == Button4 || b.button == Button5) {
        // One wheel step is a press and a release of its button.
        if (press) {
            const int delta = b.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
            // The delta goes into the high word as a 16-bit value, so a negative step is stored as
            // its two's complement, with the flags in the low word.
            const std::uint64_t wparam = mouse_flags(b.state) | (std::uint64_t(std::uint16_t(delta)) << 16);
            out.push_back(message(b.window, WM_MOUSEWHEEL, wparam, make_lparam(b.x_root, b.y_root)));
        }
        return;
    }
    std::uint32_t number;
    unsigned mask;
    // Buttons other than 1 to 5 produce no message.
    switch (b.button) {
    case Button1:
        number = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        mask = Button1Mask;
        break;
    case Button2:
        number = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        mask = Button2Mask;
        break;
    case Button3:
        number = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        mask = Button3Mask;
        break;
    default:
        return;
    }
    // X gives the state before the event, the message the state after it.
    const unsigned state = press ? (b.state | mask) : (b.state & ~mask);
    out.push_back(message(b.window, number, mouse_flags(state), make_lparam(b.x, b.y)));
}

// Grows the pending update area to the bounding box of all exposures since the last validate. For
// example, (0,0,10,10) and then (20,5,30,15) give (0,0,30,15).
void X11EventTranslator::expose(const XEvent &ev, std::vector<WindowMessage> &out)
{
    const XExposeEvent &e = ev.xexpose;
    const X11Rect r{e.x, e.y, e.x + e.width, e.y + e.height};
    if (dirty) {
        update.left = std::min(update.left, r.left);
        update.top = std::min(update.top, r.top);
        update.right = std::max(update.right, r.right);
        update.bottom = std::max(update.bottom, r.bottom);
    } else {
        update = r;
        dirty = true;
    }
    // count tells how many exposures of the same batch follow.
    if (e.count == 0 && !paint_pending) {
        paint_pending = true;
        out.push_back(message(e.window, WM_PAINT, 0, 0));
    }
}

// Size and position are compared with the values last stored, which start as the creation
// geometry. A change sends WM_SIZE before WM_MOVE, and an unchanged configuration sends nothing.
void X11EventTranslator::configure(const XEvent &ev, std::vector<WindowMessage> &out)
{
    const XConfigureEvent &c = ev.xconfigure;
    const unsigned w = c.width, h = c.height;
    if (w != width || h != height) {
        width = w;
        height = h;
        out.push_back(message(ev.xany.window, WM_SIZE, 0, make_lparam(w, h)));
    }
    if (c.x != x || c.y != y) {
        x = c.x;
        y = c.y;
        out.push_back(message(ev.xany.window, WM_MOVE, 0, make_lparam(c.x, c.y)));
    }
}

void X11EventTranslator::focus(unsigned long window, bool in, std::vector<WindowMessage> &out)
{
    // X may repeat a focus change in several notifications (to the window
    // and through its ancestors); the window hears of each change once.
    if (in == focused)
        return;
    focused = in;
    out.push_back(message(window, in ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0));
}

bool X11EventTranslator::get_update_rect(X11Rect &rect) const
{
    if (!dirty)
        return false;
    rect = update;
    return true;
}

// Clears the stored area to all zeros as well as the flags, so the next exposure starts a new box.
void X11EventTranslator::validate()
{
    dirty = false;
    paint_pending = false;
    update = X11Rect();
}

} // namespace Orv::Platform
