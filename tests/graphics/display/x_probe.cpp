/*
 * Provides the helpers behind the X server tests. The pump functions drive Display::tick against a
 * deadline, either until a condition holds or for a fixed time. XProbe owns a second Xlib
 * connection, used to read and change window state as another client would; each method that
 * changes something syncs before returning. run executes a shell command and returns its exit
 * status.
 */
#include "x_probe.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace OrvTest {

bool pump_until(Orv::Graphics::Display &display, const std::function<bool()> &done)
{
    // The condition is checked after each tick, so one that already holds returns after a single
    // tick; otherwise the wait is capped at two seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        display.tick();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void pump_briefly(Orv::Graphics::Display &display)
{
    // Ticks for a fixed 100 ms whatever arrives; tests use it to show that nothing more comes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (std::chrono::steady_clock::now() < deadline) {
        display.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

XProbe::XProbe(): display(XOpenDisplay(nullptr))
{
    // Without a display the probe throws, so a test fails at construction instead of on a null
    // connection.
    if (!display)
        throw std::runtime_error("no X display for the probe");
}

XProbe::~XProbe()
{
    XCloseDisplay(display);
}

bool XProbe::is_viewable(unsigned long window) const
{
    XWindowAttributes attributes;
    // A failed query counts as not viewable. IsViewable also requires every ancestor to be mapped.
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

std::string XProbe::title(unsigned long window) const
{
    char *name = nullptr;
    // A window with no name property yields the empty string.
    if (!XFetchName(display, window, &name) || !name)
        return "";
    std::string result = name;
    XFree(name);
    return result;
}

std::string XProbe::class_name(unsigned long window) const
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return "";
    // Name and class are joined with a slash, as in "orvgui/orvgui", and both Xlib strings are
    // freed after being copied.
    std::string result = std::string(hint.res_name) + "/" + hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

void XProbe::geometry(unsigned long window, int &x, int &y, unsigned &width, unsigned &height) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    Window child;
    // Attribute x and y are relative to the parent, which may be a frame, so the origin is
    // translated to root coordinates instead.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    width = attributes.width;
    height = attributes.height;
}

void XProbe::request_close(unsigned long window) const
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    // WM_PROTOCOLS carrying WM_DELETE_WINDOW is the ICCCM close request a window manager sends.
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &ev);
    // XSync flushes the request and waits for the server, so the engine's connection can see the
    // result when the test pumps.
    XSync(display, False);
}

void XProbe::move(unsigned long window, int x, int y) const
{
    XMoveWindow(display, window, x, y);
    XSync(display, False);
}

void XProbe::focus_root() const
{
    // With PointerRoot, the focus follows the pointer rather than any of the program's windows.
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void XProbe::focus(unsigned long window) const
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

unsigned long XProbe::focused() const
{
    Window window;
    int revert;
    XGetInputFocus(display, &window, &revert);
    return window;
}

unsigned long XProbe::find_by_title(const std::string &wanted) const
{
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    unsigned long found = 0;
    // Only direct children of the root are searched, and the first one with a matching title wins;
    // 0 means none was found.
    for (unsigned i = 0; i < count && !found; ++i)
        if (title(children[i]) == wanted)
            found = children[i];
    if (children)
        XFree(children);
    return found;
}

int run(const std::string &command)
{
    const int status = std::system(command.c_str());
    // A command killed by a signal, or one that could not run normally, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace OrvTest
