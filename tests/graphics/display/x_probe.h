#pragma once
// What the display tests need besides the engine: an X connection of their
// own to look at and poke the engine's windows from outside, and a bounded
// wait for events.

#include "graphics/display.h"

#include <chrono>
#include <functional>
#include <string>

struct _XDisplay;

namespace OrvTest {

// Ticks the display until done() holds or two seconds have passed; returns
// done().
bool pump_until(Orv::Graphics::Display &display, const std::function<bool()> &done);

// Ticks the display for a short while so that late messages arrive.
void pump_briefly(Orv::Graphics::Display &display);

class XProbe {
public:
    XProbe();
    ~XProbe();
    XProbe(const XProbe &) = delete;
    XProbe &operator=(const XProbe &) = delete;

    _XDisplay *get() const { return display; }

    bool is_viewable(unsigned long window) const;
    std::string title(unsigned long window) const;
    std::string class_name(unsigned long window) const;
    // Position on the root window and size.
    void geometry(unsigned long window, int &x, int &y, unsigned &width, unsigned &height) const;
    // What a window manager sends when the user closes the window.
    void request_close(unsigned long window) const;
    void move(unsigned long window, int x, int y) const;
    void focus_root() const;
    void focus(unsigned long window) const;
    unsigned long focused() const;
    // The top-level window titled so, or 0.
    unsigned long find_by_title(const std::string &title) const;

private:
    _XDisplay *display;
};

// Runs a shell command line; its exit status.
int run(const std::string &command);

} // namespace OrvTest
