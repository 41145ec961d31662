#pragma once
// Turns the X events of one window into the window messages that the
// engine's window procedure understands. Holds what the translation needs to
// remember per window: the last reported geometry (X reports every
// configuration, the messages only changes), the keys held down (to mark
// repeats), the focus, and the region waiting to be painted. Makes no X
// call: the connection looks up key symbols and root coordinates first.

#include "platform/window_messages.h"

#include <bitset>
#include <string>
#include <vector>

union _XEvent;

namespace Orv::Platform {

struct X11Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A key event as the keyboard mapping reads it: the symbol that selects the
// virtual key, and the characters it types (Latin-1).
struct X11KeyLookup {
    unsigned long keysym = 0;
    std::string text;
};

class X11EventTranslator {
public:
    // The geometry the window was created with, and the atoms WM_PROTOCOLS
    // and WM_DELETE_WINDOW.
    X11EventTranslator(int x, int y, unsigned width, unsigned height,
                       unsigned long wm_protocols, unsigned long wm_delete_window);

    // Appends the messages for ev to out. key is read for key events only.
    // A ConfigureNotify must carry the window's position on the root window.
    void translate(const _XEvent &ev, const X11KeyLookup &key, std::vector<WindowMessage> &out);

    // The bounding box of the exposed areas not yet painted; false when
    // nothing waits.
    bool get_update_rect(X11Rect &rect) const;
    // Marks everything painted; the next exposure sends WM_PAINT again.
    void validate();

private:
    void key(const _XEvent &ev, const X11KeyLookup &lookup, std::vector<WindowMessage> &out);
    void button(const _XEvent &ev, std::vector<WindowMessage> &out);
    void expose(const _XEvent &ev, std::vector<WindowMessage> &out);
    void configure(const _XEvent &ev, std::vector<WindowMessage> &out);
    void focus(unsigned long window, bool in, std::vector<WindowMessage> &out);

    int x, y;
    unsigned width, height;
    unsigned long wm_protocols, wm_delete_window;
    std::bitset<256> keys_down;
    bool focused = false;
    bool paint_pending = false; // a WM_PAINT is queued and not yet validated
    bool dirty = false;
    X11Rect update;
};

} // namespace Orv::Platform
