#pragma once
// The application skeleton of a production: the command line, the window
// with its OpenGL context and keyboard, the audio device, the countdown
// screen, and then, frame by frame, the pacing, the message pump, the demo
// and the recording of raw RGB frames.
//
// A production derives Launcher<App> of its own application class and
// supplies its resources and its demo. The launcher owns the display,
// window, context, keyboard, audio device and context, the countdown
// screen, the demo and the record file; the production must delete the
// demo (destroy_demo) in its own destructor, while the resources the demo
// uses still exist. Frame pacing busy-waits on the clock: an early tick
// returns at once. Recording reads the back buffer just before the swap
// presents it and writes one frame of the size fixed at start per demo
// tick. Main thread only.

#include "app/application.h"
#include "core/time_delta.h"
#include "core/time_stamp.h"
#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/gl_options.h"
#include "graphics/window.h"
#include "graphics/window_options.h"
#include "input/keyboard.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::AL {
class Context;
class Device;
} // namespace Orv::AL

namespace Orv::IO {
class Base;
}

namespace Orv::DemoScene {

class Demo;
class InfoScreen;
class Resources;

class LauncherBase {
public:
    // What the command line chose.
    struct Options {
        Graphics::WindowOptions windowed_options;
        Graphics::WindowOptions fullscreen_options;
        Graphics::GLOptions gl_options;
        // -1: countdown, 0: windowed, 1: full screen.
        std::int32_t start_mode = -1;
        // "-": standard output.
        std::string record_file;
        // 0: not fixed.
        float fps = 0;
        Time::TimeDelta seek;
        bool no_music = false;
        bool no_vsync = false;

        // Reads the command line; the window sizes default from the
        // display's desktop mode. usage_error for an option error, "help",
        // both --fullscreen and --windowed, an fps that no frame interval
        // can hold, a seek before 0 or beyond the microsecond count, and a
        // size with a side of 0 or beyond X's 32767 ("--windowed=0x0: out
        // of range (1 to 32767 pixels a side)"); std::invalid_argument
        // "Options::parse_size" for a size that is no "<width>x<height>".
        Options(const Graphics::Display &display, int argc, char **argv);

        // "<width>x<height>" in decimal into out's size;
        // std::invalid_argument "Options::parse_size" otherwise, and the
        // conversion's errors for numbers beyond 32 bits.
        static void parse_size(const std::string &text, Graphics::WindowOptions &out);
    };

    virtual Resources &get_resources() = 0;
    // A new demo, owned by the launcher from then on.
    virtual Demo *create_demo() = 0;
    // Shows the window, then starts at once with a start mode, or shows the
    // countdown screen (the resources' UI font and technique: "no ui font",
    // "no ui text technique").
    virtual void launch();
    // One application tick: the demo's frame, else the countdown's.
    virtual void tick();
    // One paced frame, recorded when asked.
    virtual void tick_demo();
    // Ends the application loop after the current tick.
    virtual void exit(int code) = 0;

    // Creates the demo, full screen (with the cursor hidden and a second
    // of delay) or in the window, and opens the record output; its file
    // errors pass.
    void start(bool fullscreen);
    void tick_countdown();
    // Enter starts in the window during the countdown; Escape exits at any
    // time. Never handles the key for the signal.
    bool key_press(unsigned key);

    const Options &get_options() const { return options; }
    Graphics::Window &get_window() { return window; }
    Graphics::GLContext &get_context() { return context; }
    Demo *get_demo() const { return demo.get(); }
    InfoScreen *get_info_screen() const { return info_screen.get(); }

protected:
    // Opens the display, reads the options, creates the window and
    // context, refuses (usage_error) a window size beyond the driver's
    // viewport or textures before the window is shown, creates the
    // keyboard and, unless "no-music", the audio device and context; sets
    // the swap interval (unavailable swap control is an error only with
    // vsync), connects close and keys, and registers the post-processor
    // types "film_grain" and "vignette" (once a process).
    LauncherBase(int argc, char **argv);
    ~LauncherBase();
    LauncherBase(const LauncherBase &) = delete;
    LauncherBase &operator=(const LauncherBase &) = delete;

    // Deletes the countdown screen and the demo; the production calls it
    // from its destructor, before its resources go.
    void destroy_demo();

private:
    void record_frame();

    Graphics::Display display;
    Options options;
    Graphics::Window window;
    Graphics::GLContext context;
    Input::Keyboard keyboard;
    std::unique_ptr<AL::Device> audio_device;
    std::unique_ptr<AL::Context> audio_context;
    std::unique_ptr<InfoScreen> info_screen;
    // The end of the countdown, or the first frame after a full-screen
    // start; otherwise 0.
    Time::TimeStamp start_time;
    std::unique_ptr<Demo> demo;
    // Not owned when it is the standard-output console.
    IO::Base *record_output = nullptr;
    std::unique_ptr<IO::Base> record_file;
    // The window's size at start: every frame has it, whatever the window
    // has become since.
    unsigned record_width = 0;
    unsigned record_height = 0;
    std::uint32_t frame_size = 0;
    std::unique_ptr<unsigned char[]> frame_buffer;
    // Set while the demo's tick runs and its frame is not yet recorded.
    bool frame_pending = false;
};

// The production's application class App derives from Launcher<App>, which
// registers it as the program's application.
template<class App>
class Launcher: public RegisteredApplication<App>, public LauncherBase {
public:
    int main() override
    {
        launch();
        return Application::main();
    }
    void tick() override { LauncherBase::tick(); }
    void exit(int code) override { Application::exit(code); }

protected:
    Launcher(int argc, char **argv): LauncherBase(argc, argv) {}
};

} // namespace Orv::DemoScene
