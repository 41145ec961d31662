/*
 * Records, per display name and CRTC, the RandR configuration read before the program first
 * changed it, and writes it back from restore_all, from an atexit handler or from a handler on
 * fatal signals. The first remember builds the shared State and installs both handlers. Each
 * display name gets one connection of its own, opened on first use and never closed. An entry
 * leaves the list through changed, once the recorded mode is back, or through restore_all; either
 * way its screen resources are freed.
 */
#include "platform/x11_mode_restorer.h"

#include "platform/x11_connection.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Orv::Platform::X11ModeRestorer {

namespace {

// One recorded CRTC: the display it was read through, screen resources it owns until changed or
// restore_all frees them, and the position, mode, rotation and outputs handed back to
// XRRSetCrtcConfig.
struct Saved {
    std::string display_name;
    Display *display;
    XRRScreenResources *resources;
    RRCrtc crtc;
    int x, y;
    RRMode mode;
    Rotation rotation;
    std::vector<RROutput> outputs;
};

struct State {
    std::vector<std::unique_ptr<X11Connection>> connections;
    std::vector<Saved> saved;
};

// Parallel to previous_actions: slot i holds the handler fatal_signals[i] had before this one was
// installed.
const int fatal_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGTERM};
struct sigaction previous_actions[sizeof fatal_signals / sizeof fatal_signals[0]];

// Never destroyed: the exit handler and the signal handler may run after
// static destructors.
State *state = nullptr;

void restore(Saved &s)
{
    XRRSetCrtcConfig(s.display, s.resources, s.crtc, CurrentTime, s.x, s.y, s.mode, s.rotation,
                     s.outputs.data(), static_cast<int>(s.outputs.size()));
    XSync(s.display, False);
}

void on_signal(int number)
{
    // Best effort: the process is going down anyway.
    if (state)
        for (Saved &s: state->saved)
            restore(s);
    // The handler runs with its signal blocked, so the raised signal stays pending until the
    // handler returns and then gets the handling that was there before.
    for (std::size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i)
        if (fatal_signals[i] == number)
            sigaction(number, &previous_actions[i], nullptr);
    raise(number);
}

void at_exit()
{
    restore_all();
}

State &get_state()
{
    if (!state) {
        state = new State;
        state->saved.reserve(16);
        std::atexit(at_exit);
        struct sigaction action{};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; ++i)
            sigaction(fatal_signals[i], &action, &previous_actions[i]);
    }
    return *state;
}

Display *connection_for(State &st, const std::string &display_name)
{
    for (const auto &c: st.connections)
        if (c->get_name() == display_name)
            return c->get_xdisplay();
    std::unique_ptr<X11Connection> c = X11Connection::open(display_name);
    if (!c)
        return nullptr;
    st.connections.push_back(std::move(c));
    return st.connections.back()->get_xdisplay();
}

} // namespace

// Only the first recording of a crtc counts: a second change of the same crtc finds the entry, so
// the configuration from before the first change is what comes back.
void remember(const std::string &display_name, unsigned long crtc)
{
    State &st = get_state();
    for (const Saved &s: st.saved)
        if (s.display_name == display_name && s.crtc == crtc)
            return;
    Display *display = connection_for(st, display_name);
    if (!display)
        return;
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return;
    XRRCrtcInfo *info = XRRGetCrtcInfo(display, resources, crtc);
    if (!info) {
        XRRFreeScreenResources(resources);
        return;
    }
    st.saved.push_back({display_name, display, resources, crtc, info->x, info->y, info->mode, info->rotation,
                        std::vector<RROutput>(info->outputs, info->outputs + info->noutput)});
    XRRFreeCrtcInfo(info);
}

void changed(const std::string &display_name, unsigned long crtc, unsigned long mode)
{
    if (!state)
        return;
    // Example: recorded mode A, the program sets B (entry kept), then A again (entry erased and
    // freed), so exit leaves that crtc alone.
    std::erase_if(state->saved, [&](const Saved &s) {
        const bool done = s.display_name == display_name && s.crtc == crtc && s.mode == mode;
        if (done)
            XRRFreeScreenResources(s.resources);
        return done;
    });
}

void restore_all()
{
    if (!state)
        return;
    for (Saved &s: state->saved) {
        // Outside a signal handler the resources can be read anew, in case
        // the server's configuration changed since they were recorded.
        if (XRRScreenResources *fresh = XRRGetScreenResourcesCurrent(s.display, DefaultRootWindow(s.display))) {
            XRRFreeScreenResources(s.resources);
            s.resources = fresh;
        }
        restore(s);
        XRRFreeScreenResources(s.resources);
    }
    state->saved.clear();
}

} // namespace Orv::Platform::X11ModeRestorer
