/*
 * Drives Window and Display against a live X server. Recorder collects every signal a window
 * emits, and show() pumps the display until the window is focused and painted. ShownWindow gives
 * tests a window already in that state. Each test compares the window's own view with what a
 * separate XProbe connection reads from the server. Input is injected with xdotool, and fullscreen
 * switching is checked on FakeDevices, which records every mode switch and can be told to refuse.
 */
#include "../fake_devices.h"
#include "app/application.h"
#include "graphics/display.h"
#include "graphics/unsupported_video_mode.h"
#include "graphics/window.h"
#include "graphics/window_private.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "platform/x11_connection.h"
#include "support/thrown.h"
#include "x_probe.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Orv::Platform;
using Orv::Graphics::Display;
using Orv::Graphics::Window;
using Orv::Graphics::WindowOptions;
using OrvTest::pump_briefly;
using OrvTest::pump_until;
using OrvTest::XProbe;

// Reaches through the private part for the native X window id, which the XProbe calls need.
unsigned long handle(Window &window)
{
    return window.get_private().native->get_handle();
}

// Records what a window signals.
struct Recorder {
    // The lambdas capture this, so a Recorder must stay where it was built; a copy or move would
    // leave the callbacks writing into the original.
    explicit Recorder(Window &window)
    {
        window.signal_input_event.connect([this](const Window::Event &e) { inputs.push_back(e); });
        window.signal_got_focus.connect([this] { ++got_focus; });
        window.signal_lost_focus.connect([this] { ++lost_focus; });
        window.signal_move.connect([this](int x, int y) { moves.emplace_back(x, y); });
        window.signal_resize.connect([this](unsigned w, unsigned h) { resizes.emplace_back(w, h); });
        window.signal_expose.connect([this](int x, int y, unsigned w, unsigned h, const Window::Event &e) {
            // Only the message id of the expose event is kept.
            exposures.push_back({x, y, w, h, e.message});
        });
        window.signal_close.connect([this] { ++closes; });
    }

    struct Exposure {
        int x, y;
        unsigned width, height;
        std::uint32_t message;
    };

    // Returns, in arrival order, a copy of the recorded input events carrying the given message.
    std::vector<Window::Event> of(std::uint32_t message) const
    {
        std::vector<Window::Event> found;
        std::copy_if(inputs.begin(), inputs.end(), std::back_inserter(found),
                     [&](const Window::Event &e) { return e.message == message; });
        return found;
    }

    std::vector<Window::Event> inputs;
    int got_focus = 0, lost_focus = 0, closes = 0;
    std::vector<std::pair<int, int>> moves;
    std::vector<std::pair<unsigned, unsigned>> resizes;
    std::vector<Exposure> exposures;
};

// Shows the window and waits until it has the focus and has been painted.
void show(Display &display, Window &window, Recorder &recorded)
{
    window.show();
    // An ASSERT inside a helper only leaves the helper, so a caller carries on after a timeout;
    // pump_until gives up after two seconds.
    ASSERT_TRUE(pump_until(display, [&] { return recorded.got_focus > 0 && !recorded.exposures.empty(); }));
}

void expect_geometry(const XProbe &probe, Window &window, int x, int y, unsigned width, unsigned height)
{
    int actual_x, actual_y;
    unsigned actual_width, actual_height;
    probe.geometry(handle(window), actual_x, actual_y, actual_width, actual_height);
    EXPECT_EQ(actual_x, x);
    EXPECT_EQ(actual_y, y);
    EXPECT_EQ(actual_width, width);
    EXPECT_EQ(actual_height, height);
}

// A 320 x 240 window, shown, focused and painted.
class ShownWindow: public ::testing::Test {
protected:
    // Members are built in declaration order: display, then window, then recorded. The Recorder is
    // therefore connected before SetUp shows the window and sees its first focus and exposure.
    void SetUp() override { show(display, window, recorded); }

    Display display;
    Window window{display, 320, 240, false};
    Recorder recorded{window};
    XProbe probe;
};

TEST(WindowServer, CreatedHidden)
{
    Display display;
    Window window(display, 320, 240, false);
    Recorder recorded(window);
    XProbe probe;
    // While hidden, the window must be unmapped on the server and must receive neither exposure
    // nor focus.
    const unsigned long h = handle(window);
    EXPECT_FALSE(window.is_visible());
    EXPECT_FALSE(probe.is_viewable(h));
    EXPECT_EQ(probe.title(h), "Window");
    EXPECT_EQ(probe.class_name(h), "orvgui/orvgui");
    EXPECT_EQ(window.get_width(), 320u);
    EXPECT_EQ(window.get_height(), 240u);
    EXPECT_EQ(window.get_options().fullscreen, false);
    EXPECT_EQ(window.get_options().mode_hint, true);
    // Pumping gives any queued events time to arrive, so the empty checks below mean something.
    pump_briefly(display);
    EXPECT_TRUE(recorded.exposures.empty());
    EXPECT_EQ(recorded.got_focus, 0);

    // The window's visual is that of the configuration kept for OpenGL.
    const X11Window &native = *window.get_private().native;
    GLXFBConfig config = native.get_fb_config();
    ASSERT_NE(config, nullptr);
    ::Display *engine = native.get_connection().get_xdisplay();
    int visual_id = 0, depth = 0, stencil = 0, doublebuffer = 0;
    // The attributes are read from the framebuffer configuration the window keeps, and its visual
    // id must match the visual the server reports for the window.
    glXGetFBConfigAttrib(engine, config, GLX_VISUAL_ID, &visual_id);
    glXGetFBConfigAttrib(engine, config, GLX_DEPTH_SIZE, &depth);
    glXGetFBConfigAttrib(engine, config, GLX_STENCIL_SIZE, &stencil);
    glXGetFBConfigAttrib(engine, config, GLX_DOUBLEBUFFER, &doublebuffer);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(probe.get(), h, &attributes));
    EXPECT_EQ(XVisualIDFromVisual(attributes.visual), static_cast<VisualID>(visual_id));
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
    EXPECT_TRUE(doublebuffer);

    window.set_title("Other");
    // The probe has its own connection: what the engine queued must reach
    // the server before the probe asks.
    XSync(engine, False);
    EXPECT_EQ(probe.title(h), "Other");
}

TEST(WindowServer, TitleIsTheApplicationName)
{
    // A live Application supplies the default title for windows created while it exists.
    struct NamedApp: Orv::Application {
        NamedApp(): Application("Quendrix test") {}
    } app;
    Display display;
    Window window(display, 100, 100, false);
    XProbe probe;
    EXPECT_EQ(probe.title(handle(window)), "Quendrix test");
}

TEST(WindowServer, ShowMapsFocusesAndExposes)
{
    Display display;
    int display_got = 0, display_lost = 0;
    display.signal_got_focus.connect([&] { ++display_got; });
    display.signal_lost_focus.connect([&] { ++display_lost; });
    Window window(display, 320, 240, false);
    Recorder recorded(window);
    XProbe probe;
    show(display, window, recorded);
    EXPECT_TRUE(window.is_visible());
    EXPECT_TRUE(probe.is_viewable(handle(window)));
    // Both the server and the Display must name this window as the focus holder.
    EXPECT_EQ(probe.focused(), handle(window));
    EXPECT_EQ(display.get_focus_window(), &window);
    EXPECT_EQ(display_got, 1);
    ASSERT_EQ(recorded.exposures.size(), 1u);
    const Recorder::Exposure &e = recorded.exposures[0];
    EXPECT_EQ(e.x, 0);
    EXPECT_EQ(e.y, 0);
    EXPECT_EQ(e.width, 320u);
    EXPECT_EQ(e.height, 240u);
    // The first paint covers the whole 320 x 240 client area.
    EXPECT_EQ(e.message, WM_PAINT);

    window.hide();
    EXPECT_FALSE(window.is_visible());
    // is_visible changes at once on hide, but the loss of focus only arrives through events, hence
    // the pump.
    ASSERT_TRUE(pump_until(display, [&] { return recorded.lost_focus == 1; }));
    EXPECT_FALSE(probe.is_viewable(handle(window)));
    EXPECT_EQ(display.get_focus_window(), nullptr);
    EXPECT_EQ(display_lost, 1);
}

TEST_F(ShownWindow, CloseRequestOnlySignals)
{
    // The request is a WM_DELETE_WINDOW client message; the window only signals it and stays
    // mapped.
    probe.request_close(handle(window));
    ASSERT_TRUE(pump_until(display, [&] { return recorded.closes == 1; }));
    // Pumping a while longer shows that one request yields exactly one close signal.
    pump_briefly(display);
    EXPECT_EQ(recorded.closes, 1);
    EXPECT_TRUE(window.is_visible());
    EXPECT_TRUE(probe.is_viewable(handle(window)));
}

// Handled messages are handled whether or not anyone listens; the others
// go to the default handling.
TEST(WindowServer, EventTableWithoutHandlers)
{
    Display display;
    Window window(display, 320, 240, false);
    // WM_MOVE and WM_SIZE carry a packed position or size in lparam, so those two get 640, 480
    // below.
    const std::uint32_t handled[] = {
        WM_MOVE, WM_SIZE, WM_SETFOCUS, WM_KILLFOCUS, WM_PAINT, WM_CLOSE, WM_KEYDOWN, WM_KEYUP, WM_CHAR,
        WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_MBUTTONDOWN,
        WM_MBUTTONUP, WM_MOUSEWHEEL, WM_TOUCH,
    };
    const std::uint32_t unhandled[] = {0x0001, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR, 0x0203, 0x020E, 0x020B};
    for (std::uint32_t message: handled) {
        Window::Event e;
        e.message = message;
        e.lparam = message == WM_MOVE || message == WM_SIZE ? make_lparam(640, 480) : 0;
        EXPECT_TRUE(window.event(e)) << std::hex << message;
    }
    for (std::uint32_t message: unhandled) {
        Window::Event e;
        e.message = message;
        EXPECT_FALSE(window.event(e)) << std::hex << message;
    }
    // The cursor: over the client area and hidden, WM_SETCURSOR is handled;
    // elsewhere, or shown, it is not.
    Window::Event cursor;
    cursor.message = WM_SETCURSOR;
    cursor.lparam = HTCLIENT;
    // Over the client area with the cursor shown, the message is not handled, but cursor_in_client
    // is still recorded.
    EXPECT_FALSE(window.event(cursor));
    EXPECT_TRUE(window.get_private().cursor_in_client);
    window.show_cursor(false);
    EXPECT_TRUE(window.event(cursor));
    cursor.lparam = 2; // over a frame
    EXPECT_FALSE(window.event(cursor));
    EXPECT_FALSE(window.get_private().cursor_in_client);
    // A move left of and above the screen.
    Window::Event move;
    move.message = WM_MOVE;
    // Negative coordinates must survive packing into lparam and unpacking as signed values.
    move.lparam = make_lparam(-8, -30);
    EXPECT_TRUE(window.event(move));
    EXPECT_EQ(window.get_options().x, -8);
    EXPECT_EQ(window.get_options().y, -30);
    // A minimised window is 0 x 0.
    Window::Event size;
    size.message = WM_SIZE;
    EXPECT_TRUE(window.event(size));
    EXPECT_EQ(window.get_width(), 0u);
    EXPECT_EQ(window.get_height(), 0u);
}

TEST_F(ShownWindow, MoveAndResizeFollow)
{
    WindowOptions options = window.get_options();
    // user_position makes reconfigure apply x and y as well as the size.
    options.user_position = true;
    options.x = 100;
    options.y = 50;
    options.width = 400;
    options.height = 300;
    window.reconfigure(options);
    ASSERT_TRUE(pump_until(display, [&] { return !recorded.moves.empty() && !recorded.resizes.empty(); }));
    EXPECT_EQ(recorded.moves.back(), std::make_pair(100, 50));
    EXPECT_EQ(recorded.resizes.back(), std::make_pair(400u, 300u));
    EXPECT_EQ(window.get_width(), 400u);
    EXPECT_EQ(window.get_height(), 300u);
    expect_geometry(probe, window, 100, 50, 400, 300);

    // Moved from outside, partly off the screen.
    probe.move(handle(window), -20, -30);
    ASSERT_TRUE(pump_until(display, [&] { return recorded.moves.back() == std::make_pair(-20, -30); }));
    EXPECT_EQ(window.get_options().x, -20);
    EXPECT_EQ(window.get_options().y, -30);
    // A pure move adds no resize signal.
    EXPECT_EQ(recorded.resizes.size(), 1u);

    // Without a position of its own the window keeps where it is.
    options.user_position = false;
    // Only the width changes, from 400 to 200, so the height stays 300 and the position stays
    // where the probe put it.
    options.width = 200;
    window.reconfigure(options);
    ASSERT_TRUE(pump_until(display, [&] { return recorded.resizes.size() == 2; }));
    EXPECT_EQ(recorded.resizes.back(), std::make_pair(200u, 300u));
    expect_geometry(probe, window, -20, -30, 200, 300);
}

TEST(WindowServer, FocusInAndOut)
{
    Display display;
    int display_got = 0, display_lost = 0;
    display.signal_got_focus.connect([&] { ++display_got; });
    display.signal_lost_focus.connect([&] { ++display_lost; });
    Window a(display, 200, 100, false), b(display, 200, 100, false);
    Recorder in_a(a), in_b(b);
    XProbe probe;
    show(display, a, in_a);
    show(display, b, in_b);
    // Showing b takes the focus from a, which the events report as a loss for a.
    ASSERT_TRUE(pump_until(display, [&] { return in_a.lost_focus == 1; }));
    EXPECT_EQ(display.get_focus_window(), &b);
    EXPECT_EQ(display_got, 1); // focus passing between the program's windows is no change
    EXPECT_EQ(display_lost, 0);

    // Moving the focus to PointerRoot takes it away from all of the program's windows, so the
    // Display reports its first loss.
    probe.focus_root();
    ASSERT_TRUE(pump_until(display, [&] { return in_b.lost_focus == 1; }));
    EXPECT_EQ(display.get_focus_window(), nullptr);
    EXPECT_EQ(display_lost, 1);

    probe.focus(handle(a));
    // The count reaches 2 for a: once when it was first shown and once now.
    ASSERT_TRUE(pump_until(display, [&] { return in_a.got_focus == 2; }));
    EXPECT_EQ(display.get_focus_window(), &a);
    EXPECT_EQ(display_got, 2);
}

TEST_F(ShownWindow, ReconfigureToFullscreenAndBack)
{
    WindowOptions options = window.get_options();
    options.fullscreen = true;
    options.width = 1280;
    options.height = 720;
    window.reconfigure(options);
    // The options change at once, before any event; the monitor is filled in with the primary one.
    EXPECT_TRUE(window.get_options().fullscreen);
    EXPECT_EQ(window.get_options().fullscreen_monitor, display.get_primary_monitor());
    EXPECT_TRUE(window.is_visible());
    ASSERT_TRUE(pump_until(display, [&] { return !recorded.resizes.empty() && probe.is_viewable(handle(window)); }));
    EXPECT_EQ(recorded.resizes.back(), std::make_pair(1280u, 720u));
    expect_geometry(probe, window, 0, 0, 1280, 720);
    // Asking for the desktop's own size leaves the monitor in the desktop mode.
    EXPECT_EQ(display.get_primary_monitor()->current_settings.mode, &display.get_desktop_mode());

    options.fullscreen = false;
    options.width = 300;
    options.height = 200;
    window.reconfigure(options);
    ASSERT_TRUE(pump_until(display, [&] { return recorded.resizes.back() == std::make_pair(300u, 200u); }));
    EXPECT_TRUE(probe.is_viewable(handle(window)));
}

TEST_F(ShownWindow, FullscreenModeErrorsLeaveTheWindowShown)
{
    WindowOptions options = window.get_options();
    options.fullscreen = true;
    options.width = 1920;
    options.height = 1080;
    EXPECT_EQ(Orv::Testing::thrown_text<Orv::Graphics::unsupported_video_mode>([&] { window.reconfigure(options); }),
              "1920x1080");
    EXPECT_TRUE(window.get_options().fullscreen);
    EXPECT_EQ(window.get_width(), 1920u);
    EXPECT_TRUE(window.is_visible());
    pump_briefly(display);
    EXPECT_TRUE(probe.is_viewable(handle(window)));
    EXPECT_TRUE(recorded.resizes.empty());

    // A window created fullscreen throws from show() for the same reason, yet counts as visible
    // afterwards.
    Window fullscreen(display, 1024, 768, true);
    EXPECT_THROW(fullscreen.show(), Orv::Graphics::unsupported_video_mode);
    EXPECT_TRUE(fullscreen.is_visible());
}

// The destructor of a visible fullscreen window restores the desktop mode;
// a failure to do so goes no further.
TEST(WindowServer, DestructorSwallowsRestoreFailure)
{
    std::vector<OrvTest::Switch> switches;
    bool refuse = false;
    // FakeDevices is handed switches and refuse and must keep them by reference: the test changes
    // refuse later and reads switches afterwards. Mode indices follow the device's list, so 640 x
    // 480 is 0 and 800 x 600 is 1.
    Display display("", std::make_unique<OrvTest::FakeDevices>(
                            std::vector{OrvTest::device("fake", true, {{640, 480, 60}, {800, 600, 60}}, 1)},
                            switches, refuse));
    auto window = std::make_unique<Window>(display, 640, 480, true);
    window->show();
    ASSERT_EQ(switches.size(), 1u);
    // Showing the 640 x 480 fullscreen window switches once, to mode 0.
    EXPECT_EQ(switches[0].mode, 0u);
    refuse = true;
    // With refuse set, the restore fails inside the destructor, and the destructor must not let
    // that escape.
    EXPECT_NO_THROW(window.reset());

    refuse = false;
    window = std::make_unique<Window>(display, 640, 480, true);
    window->show();
    window.reset();
    ASSERT_EQ(switches.size(), 3u);
    EXPECT_EQ(switches[2].mode, 1u); // back to the desktop mode
}

TEST_F(ShownWindow, KeysArriveWithVirtualKeys)
{
    // The keys go to the focused window, which SetUp has made the shown one.
    ASSERT_EQ(OrvTest::run("xdotool key Escape Up a Control_R Shift_R"), 0);
    // The scan code sits in bits 16 to 23 of lparam.
    const auto scan = [](const Window::Event &e) { return (e.lparam >> 16) & 0xFF; };
    // xdotool presses a modifier's twin with it; the right Shift comes last.
    ASSERT_TRUE(pump_until(display, [&] {
        const std::vector<Window::Event> ups = recorded.of(WM_KEYUP);
        // The right Shift is released last, so once its key-up has arrived, every earlier key
        // event has arrived too.
        return !ups.empty() && ups.back().wparam == VK_SHIFT && scan(ups.back()) == 0x36;
    }));

    struct Key {
        unsigned code;
        bool extended;
        unsigned scan;
    };
    const Key keys[] = {
        {VK_ESCAPE, false, 0x01}, {VK_UP, true, 0x67}, {'A', false, 0x1E}, {VK_CONTROL, true, 0x61},
        {VK_SHIFT, false, 0x36},
    };
    for (std::uint32_t message: {WM_KEYDOWN, WM_KEYUP}) {
        const std::vector<Window::Event> events = recorded.of(message);
        for (const Key &key: keys) {
            const bool found = std::any_of(events.begin(), events.end(), [&](const Window::Event &e) {
                // A key matches only if its virtual code, extended flag and scan code all agree,
                // and if KF_UP is set exactly on key-up messages.
                return e.wparam == key.code && ((e.lparam & KF_EXTENDED) != 0) == key.extended
                    && scan(e) == key.scan && ((e.lparam & KF_UP) != 0) == (message == WM_KEYUP);
            });
            EXPECT_TRUE(found) << std::hex << message << " " << key.code;
        }
    }
    const std::vector<Window::Event> chars = recorded.of(WM_CHAR);
    // Of the five keys only Escape and a produce characters, in that order.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wparam, 0x1Bu);
    EXPECT_EQ(chars[1].wparam, std::uint64_t('a'));
}

TEST_F(ShownWindow, MouseArrives)
{
    const std::string h = std::to_string(handle(window));
    // The pointer moves to 10, 20 relative to the window, clicks button 1, then clicks button 4,
    // which X reports as a wheel step.
    ASSERT_EQ(OrvTest::run("xdotool mousemove --window " + h + " 10 20 click 1 click 4"), 0);
    ASSERT_TRUE(pump_until(display, [&] { return !recorded.of(WM_MOUSEWHEEL).empty(); }));
    ASSERT_FALSE(recorded.of(WM_MOUSEMOVE).empty());
    EXPECT_EQ(recorded.of(WM_MOUSEMOVE).back().lparam, make_lparam(10, 20));
    ASSERT_EQ(recorded.of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(recorded.of(WM_LBUTTONDOWN)[0].wparam, MK_LBUTTON);
    EXPECT_EQ(recorded.of(WM_LBUTTONDOWN)[0].lparam, make_lparam(10, 20));
    ASSERT_EQ(recorded.of(WM_LBUTTONUP).size(), 1u);
    // When the button comes up, no button is held any longer, so the flags are 0.
    EXPECT_EQ(recorded.of(WM_LBUTTONUP)[0].wparam, 0u);
    // One wheel step is one WHEEL_DELTA, carried in the high 16 bits of wparam.
    EXPECT_EQ(recorded.of(WM_MOUSEWHEEL)[0].wparam >> 16, std::uint64_t(WHEEL_DELTA));
    EXPECT_TRUE(window.get_private().cursor_in_client);

    // Moving to absolute screen point 1000, 600 puts the pointer outside the window, so the flag
    // must clear.
    ASSERT_EQ(OrvTest::run("xdotool mousemove 1000 600"), 0);
    ASSERT_TRUE(pump_until(display, [&] { return !window.get_private().cursor_in_client; }));
}

} // namespace
