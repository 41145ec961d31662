#pragma once
// A top-level X window that receives its events as window messages.
//
// The window is created unmapped with the connection's GL visual, so that
// an OpenGL context can later be made for it. Its messages come from the
// connection's pump and go to its window procedure, which hands what it does
// not handle to default_proc. Geometry changes requested here are reported
// back by the server as messages later, not during the call.

#include "platform/window_messages.h"
#include "platform/x11_event_translator.h"

#include <memory>
#include <string>

struct __GLXFBConfigRec;

namespace Orv::Platform {

class X11Connection;
class X11Window;

using X11WindowProc = void (*)(X11Window &window, const WindowMessage &msg);

// How the window is presented: borderless over the whole monitor, or in a
// frame that may or may not let the user change its size. The window
// manager reads this; without one nothing changes.
struct X11WindowStyle {
    bool fullscreen = false;
    bool resizable = false;
};

struct X11WindowParams {
    std::string class_name; // both parts of WM_CLASS
    std::string title;
    X11WindowStyle style;
    bool user_position = false; // else the window manager places it
    int x = 0, y = 0;
    unsigned width = 1, height = 1;
    X11WindowProc proc = nullptr;
    void *user_data = nullptr;
};

class X11Window {
public:
    // Null, with the server's error text in error, when it refuses.
    static std::unique_ptr<X11Window> create(X11Connection &connection, const X11WindowParams &params,
                                             std::string &error);
    // Destroys the window; no message reaches its procedure afterwards.
    ~X11Window();

    X11Window(const X11Window &) = delete;
    X11Window &operator=(const X11Window &) = delete;

    unsigned long get_handle() const { return handle; }
    X11Connection &get_connection() const { return connection; }
    void *get_user_data() const { return user_data; }
    // The configuration of the window's visual, null when the server
    // offers no OpenGL.
    __GLXFBConfigRec *get_fb_config() const { return fb_config; }

    // Maps and raises the window and gives it the input focus as soon as it
    // is mapped (nothing else does without a window manager).
    void show();
    void hide();
    void set_title(const std::string &title);
    // Takes effect for the window manager; the size limits of a frame that
    // cannot be resized follow at the next set_geometry.
    void set_style(const X11WindowStyle &style);
    // Sets the size, and the position unless move is false.
    void set_geometry(int x, int y, unsigned width, unsigned height, bool move);

    // The exposed area waiting to be painted (false: none), and marking it
    // painted.
    bool get_update_rect(X11Rect &rect) const { return translator.get_update_rect(rect); }
    void validate() { translator.validate(); }

    // Shows no pointer over the window until the default handling of the
    // next WM_SETCURSOR over the client area puts the class cursor back.
    void hide_cursor();

    // What happens to a message that the procedure does not handle.
    void default_proc(const WindowMessage &msg);

private:
    friend class X11Connection;

    X11Window(X11Connection &connection, const X11WindowParams &params, unsigned long handle);
    void take_focus();
    void set_size_hints(int x, int y, unsigned width, unsigned height, bool position);

    X11Connection &connection;
    unsigned long handle;
    X11WindowProc proc;
    void *user_data;
    __GLXFBConfigRec *fb_config = nullptr;
    unsigned long colormap = 0;
    unsigned long class_cursor = 0;
    unsigned long blank_cursor = 0;
    unsigned long parent;
    X11WindowStyle style;
    bool mapped = false;
    bool cursor_hidden = false;
    bool focus_on_map = false;
    X11EventTranslator translator;
};

} // namespace Orv::Platform
