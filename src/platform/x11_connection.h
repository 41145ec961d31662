#pragma once
// A connection to an X server, and the message pump of the windows created
// on it.
//
// X reports the failure of a request later and asynchronously; Xlib's own
// reaction is to end the process. The first connection therefore installs
// a process-wide error handler that drops errors, except the ones an
// ErrorTrap collects while it lives, and a handler of a lost connection,
// which ends the process with 124 and a line on the error output. Not
// thread-safe: one thread uses the
// connection and its windows.

#include "platform/window_messages.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct _XDisplay;
union _XEvent;
struct __GLXFBConfigRec;

namespace Orv::Platform {

class X11Window;

class X11Connection {
public:
    // Opens the display of that name (empty: the one in DISPLAY); null when
    // there is none.
    static std::unique_ptr<X11Connection> open(const std::string &name);
    // The display that name stands for (empty: the value of DISPLAY).
    static std::string display_name(const std::string &name);
    // Windows created on the connection must be gone.
    ~X11Connection();

    X11Connection(const X11Connection &) = delete;
    X11Connection &operator=(const X11Connection &) = delete;

    _XDisplay *get_xdisplay() const { return display; }
    // The name under which the server was reached, as ":0".
    const std::string &get_name() const { return name; }
    unsigned long get_root() const;
    int get_screen() const;
    unsigned long atom(const char *atom_name) const;
    // Names a window of the connection: WM_NAME, and _NET_WM_NAME as UTF-8.
    void set_title(unsigned long window, const std::string &title) const;

    // The frame-buffer configuration of every window's visual, chosen on
    // first use for OpenGL: RGBA with 8 bits per channel (alpha when the
    // server has it), depth, stencil and double buffering. Null when the
    // server offers none; windows then take the default visual.
    __GLXFBConfigRec *get_fb_config();

    // Takes the next message for one of the connection's windows without
    // waiting; false when none is queued.
    bool peek_message(WindowMessage &msg);
    // Runs the window procedure of the message's window. Messages of
    // windows destroyed since they were queued are dropped.
    void dispatch_message(const WindowMessage &msg);

    // Collects the errors of the requests made while it lives; traps nest.
    class ErrorTrap {
    public:
        explicit ErrorTrap(X11Connection &connection);
        ~ErrorTrap();
        ErrorTrap(const ErrorTrap &) = delete;
        ErrorTrap &operator=(const ErrorTrap &) = delete;

        // Waits until the server has handled every request so far; false,
        // with the first error's text in error, when one failed.
        bool check(std::string &error);

        // Called by the error handler.
        static bool record(_XDisplay *display, unsigned long serial, const std::string &text);

    private:
        X11Connection &connection;
        unsigned long first_serial;
        bool failed = false;
        std::string text;
        ErrorTrap *outer;
    };

private:
    friend class X11Window;

    X11Connection(_XDisplay *display);
    void add_window(X11Window &window);
    void remove_window(X11Window &window);
    void translate(_XEvent &ev);

    _XDisplay *display;
    std::string name;
    std::map<unsigned long, X11Window *> windows;
    std::deque<WindowMessage> queue;
    std::vector<WindowMessage> translated;
    __GLXFBConfigRec *fb_config = nullptr;
    bool fb_config_chosen = false;
};

} // namespace Orv::Platform
