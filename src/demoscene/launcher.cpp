/*
 * Reads the command line and runs the launcher. Options parses and range-checks the arguments. The
 * constructor builds the window, context, keyboard and audio from them and refuses sizes the
 * driver cannot draw. launch either starts the demo or begins a five-second countdown, and each
 * tick drives the countdown screen until start creates the demo. From then on tick_demo paces
 * frames and hands each to record_frame, sharing frame_pending with the context's before-swap hook
 * so that a frame is read once per demo tick, before the swap or instead of it.
 */
#include "demoscene/launcher.h"

#include "al/context.h"
#include "al/device.h"
#include "core/exceptions.h"
#include "core/getopt.h"
#include "core/time.h"
#include "demoscene/demo.h"
#include "demoscene/info_screen.h"
#include "demoscene/screen_effects.h"
#include "gl/framebuffer.h"
#include "gl/opengl.h"
#include "io/console.h"
#include "io/file.h"
#include "strings/format.h"
#include "strings/lexical.h"
#include "strings/regex.h"

#include <sigc++/functors/mem_fun.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Orv::DemoScene {

namespace {

// 2^63, the first float that a signed 64-bit count cannot hold.
constexpr float int64_limit = 9223372036854775808.0f;

bool fits_int64(float value)
{
    // NaN and infinities fail isfinite. The bound is exclusive above and inclusive below, as an
    // int64 runs from -2^63 to 2^63 - 1.
    return std::isfinite(value) && value < int64_limit && value >= -int64_limit;
}

// The X protocol's coordinates are signed 16-bit: no window side beyond.
constexpr unsigned largest_window_side = 32767;

[[noreturn]] void refuse_value(const char *option, const std::string &value, const std::string &range = "")
{
    // The message names the option and its text, such as "--fps=-1: out of range", with the range
    // added in parentheses only when one is given.
    throw usage_error(format("--%s=%s: out of range%s", option, value, range.empty() ? "" : " (" + range + ")"), "");
}

std::string side_range(unsigned largest)
{
    return format("1 to %u pixels a side", largest);
}

// A size for the option, refused when a side is 0 or beyond the largest;
// a malformed text keeps parse_size's own error.
void read_size(const char *option, const std::string &text, Graphics::WindowOptions &out)
{
    // Parsed into a copy, so out keeps its other fields and stays unchanged when the size is
    // refused.
    Graphics::WindowOptions size = out;
    try {
        LauncherBase::Options::parse_size(text, size);
    } catch (const lexical_error &) {
        refuse_value(option, text, side_range(largest_window_side));
    }
    if (size.width == 0 || size.height == 0 || size.width > largest_window_side || size.height > largest_window_side)
        refuse_value(option, text, side_range(largest_window_side));
    out = size;
}

// The largest window side the context's driver can draw: its viewport and
// the textures the pipelines render into at the window's size.
unsigned largest_drawable_side()
{
    GLint viewport[2] = {0, 0};
    GLint texture = 0;
    ::glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    ::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    // The smallest of the three bounds every side: a 16384 × 16384 viewport with 8192 textures
    // allows 8192. A negative result becomes 0, which refuses every size.
    return static_cast<unsigned>(std::max(std::min({viewport[0], viewport[1], texture}), 0));
}

void check_drawable(const char *option, const Graphics::WindowOptions &size)
{
    const unsigned largest = largest_drawable_side();
    if (size.width > largest || size.height > largest)
        refuse_value(option, format("%ux%u", size.width, size.height), side_range(largest));
}

// The record file's system errors, named with the option and the file.
template<class F>
void recording(const std::string &file, F f)
{
    try {
        f();
    } catch (const system_error &e) {
        // The caught error's text and code are carried over, so the caller sees the option and
        // file together with the original cause.
        system_error named(format("--record-frames=%s", file), e.what());
        named.code = e.code;
        throw named;
    }
}

} // namespace

LauncherBase::Options::Options(const Graphics::Display &display, int argc, char **argv)
{
    std::string fullscreen_size, windowed_size;
    // Counts, not the strings, tell whether -f or -w was given, as both take an optional argument
    // that may be empty.
    unsigned fullscreen_count = 0, windowed_count = 0;
    float seek_seconds = 0;
    bool legacy_gl = false;

    GetOpt getopt;
    getopt.add_option('f', "fullscreen", GetOpt::SimpleStore<std::string>(fullscreen_size), GetOpt::OPTIONAL_ARGUMENT)
        .set_help("Start in fullscreen mode", "SIZE")
        .bind_seen_count(fullscreen_count);
    getopt.add_option('w', "windowed", GetOpt::SimpleStore<std::string>(windowed_size), GetOpt::OPTIONAL_ARGUMENT)
        .set_help("Start in windowed mode without delay", "SIZE")
        .bind_seen_count(windowed_count);
    getopt.add_option('s', "seek", GetOpt::SimpleStore<float>(seek_seconds), GetOpt::REQUIRED_ARGUMENT)
        .set_help("Start at TIME seconds", "TIME");
    getopt.add_option(0, "record-frames", GetOpt::SimpleStore<std::string>(record_file), GetOpt::REQUIRED_ARGUMENT)
        .set_help("Record raw frame data to FILE", "FILE");
    getopt.add_option(0, "no-music", GetOpt::SimpleStore<bool>(no_music), GetOpt::NO_ARGUMENT)
        .set_help("Disable music playback");
    getopt.add_option(0, "fps", GetOpt::SimpleStore<float>(fps), GetOpt::REQUIRED_ARGUMENT)
        .set_help("Run at NUM fps", "NUM");
    getopt.add_option(0, "no-vsync", GetOpt::SimpleStore<bool>(no_vsync), GetOpt::NO_ARGUMENT)
        .set_help("Disable vertical sync");
    getopt.add_option(0, "legacy-gl", GetOpt::SimpleStore<bool>(legacy_gl), GetOpt::NO_ARGUMENT)
        .set_help("Use a legacy OpenGL context");
    getopt(static_cast<unsigned>(argc), argv);

    if (fullscreen_count && windowed_count)
        throw usage_error("--fullscreen and --windowed are exclusive", "");
    // With neither option, start_mode stays -1 and launch shows the countdown.
    if (fullscreen_count)
        start_mode = 1;
    else if (windowed_count)
        start_mode = 0;

    // A frame interval must fit the demo's microsecond count; 0 leaves the
    // rate free.
    if (!std::isfinite(fps) || fps < 0 || fps > 1000000 || (fps != 0 && !fits_int64(1000000.0f / fps)))
        refuse_value("fps", format("%g", fps));
    // The demo's time runs forward only.
    const float seek_usec = 1000000.0f * seek_seconds;
    // --seek=1.5 becomes 1,500,000 µs. A negative seek, or one whose microsecond count reaches
    // 2^63, is refused; the product is a float, so large seeks keep only float precision.
    if (!fits_int64(seek_usec) || seek_seconds < 0)
        refuse_value("seek", format("%g", seek_seconds));
    seek = Time::TimeDelta(static_cast<std::int64_t>(seek_usec));

    const Graphics::VideoMode &desktop = display.get_desktop_mode();
    // An explicit size wins. Otherwise the default is 1920 × 1080 only when the desktop is
    // strictly larger on both sides, so a 1920 × 1080 desktop gets 1280 × 720.
    if (!windowed_size.empty())
        read_size("windowed", windowed_size, windowed_options);
    else if (desktop.width > 1920 && desktop.height > 1080) {
        windowed_options.width = 1920;
        windowed_options.height = 1080;
    } else {
        windowed_options.width = 1280;
        windowed_options.height = 720;
    }

    if (!fullscreen_size.empty())
        read_size("fullscreen", fullscreen_size, fullscreen_options);
    else {
        fullscreen_options.width = desktop.width;
        fullscreen_options.height = desktop.height;
    }
    fullscreen_options.fullscreen = true;
    fullscreen_options.fullscreen_monitor = desktop.monitor;
    // Set after either branch, so an explicit fullscreen size still opens on the desktop's
    // monitor.
    fullscreen_options.mode_hint = false;

    // Without --legacy-gl a 3.2 core profile is requested; with it, gl_options keeps its defaults.
    if (!legacy_gl) {
        gl_options.gl_version.major = 3;
        gl_options.gl_version.minor = 2;
        gl_options.core_profile = true;
    }
}

void LauncherBase::Options::parse_size(const std::string &text, Graphics::WindowOptions &out)
{
    // Digits only, with no sign, spaces or other separator, so "-1x5" and "1280 x 720" fail the
    // match.
    static const Regex size("^([0-9]+)x([0-9]+)$");
    const RegMatch match = size.match(text);
    if (!match)
        throw std::invalid_argument("Options::parse_size");
    out.width = lexical_cast<unsigned>(match.group(1).str);
    out.height = lexical_cast<unsigned>(match.group(2).str);
}

// The countdown (start_mode -1) opens the window with the windowed options; start applies full
// screen later.
LauncherBase::LauncherBase(int argc, char **argv):
    options(display, argc, argv),
    window(display, options.start_mode == 1 ? options.fullscreen_options : options.windowed_options),
    context(window, options.gl_options),
    keyboard(window)
{
    // Before the window is ever shown: a size the driver cannot draw is the
    // command line's error.
    if (options.start_mode != 1)
        check_drawable("windowed", options.windowed_options);
    // With a countdown both sizes may be used later, so both are checked; a fixed start mode
    // checks only its own.
    if (options.start_mode != 0)
        check_drawable("fullscreen", options.fullscreen_options);
    if (!options.no_music) {
        audio_device = std::make_unique<AL::Device>();
        // The context is made from the device; the destructor releases the context first, then the
        // device.
        audio_context = std::make_unique<AL::Context>(*audio_device);
    }
    try {
        context.set_swap_interval(options.no_vsync ? 0 : 1);
    } catch (const std::runtime_error &) {
        // Without vsync the server's own pacing is as good as ours.
        if (!options.no_vsync)
            throw;
    }
    window.signal_close.connect([this] { exit(0); });
    keyboard.signal_button_press.connect(sigc::mem_fun(*this, &LauncherBase::key_press));
    // A recorded frame is read before the window view presents it, while
    // the back buffer still holds it at the size it was drawn.
    context.signal_before_swap.connect([this] {
        // Only a demo tick sets the flag, so swaps from the countdown record nothing, and clearing
        // it first keeps a frame from being written twice.
        if (frame_pending) {
            frame_pending = false;
            record_frame();
        }
    });
    register_screen_effects();
}

LauncherBase::~LauncherBase()
{
    // The demo goes before the recording output and the audio.
    destroy_demo();
    frame_buffer.reset();
    record_file.reset();
    record_output = nullptr;
    audio_context.reset();
    audio_device.reset();
}

void LauncherBase::destroy_demo()
{
    info_screen.reset();
    demo.reset();
}

void LauncherBase::launch()
{
    window.show();
    // A start mode from the command line skips the countdown. Otherwise the countdown screen is
    // made once the window is shown, with the start five seconds away.
    if (options.start_mode >= 0) {
        start(options.start_mode == 1);
        return;
    }
    info_screen = std::make_unique<InfoScreen>(get_resources());
    start_time = Time::now() + 5 * Time::sec;
}

void LauncherBase::tick()
{
    if (demo)
        tick_demo();
    else if (info_screen)
        tick_countdown();
}

void LauncherBase::tick_countdown()
{
    const Time::TimeDelta remaining = start_time - Time::now();
    // Rounded up to whole seconds: 4.2 s left shows 5 and 0.3 s shows 1, so 0 is never shown. Once
    // time runs out the demo starts full screen, and this tick still draws the countdown one last
    // time.
    if (remaining.raw() > 0)
        info_screen->set_countdown(static_cast<int>(std::ceil(static_cast<double>(remaining.raw()) / 1000000.0)));
    else
        start(true);
    display.tick();
    info_screen->render();
    context.swap_buffers();
    // Deleted only after that final swap, never while its last frame is in use.
    if (demo)
        info_screen.reset();
}

void LauncherBase::start(bool fullscreen)
{
    if (fullscreen) {
        window.reconfigure(options.fullscreen_options);
        window.show_cursor(false);
        // Full screen holds the first frame for a second after the reconfigure. A windowed start
        // leaves start_time at 0, so the first tick draws at once.
        start_time = Time::now() + Time::sec;
    } else
        start_time = Time::TimeStamp();

    demo.reset(create_demo());
    if (!options.no_music)
        demo->enable_music();
    if (options.fps != 0)
        demo->set_fixed_framerate(options.fps);
    if (options.seek.raw() != 0)
        demo->seek(options.seek);
    demo->signal_finished.connect([this] { exit(0); });

    if (!options.record_file.empty()) {
        // "-" writes to the console, which is not owned. Any other name is created or truncated,
        // and an open error is reported under the option.
        if (options.record_file == "-")
            record_output = &IO::cout;
        else {
            recording(options.record_file, [this] {
                record_file = std::make_unique<IO::File>(options.record_file, IO::M_WRITE,
                                                         IO::File::C_CREATE | IO::File::C_TRUNCATE);
            });
            record_output = record_file.get();
        }
        // The size is fixed here: at 1920 × 1080 each frame is 1920 × 1080 × 3 = 6,220,800 RGB
        // bytes.
        record_width = window.get_width();
        record_height = window.get_height();
        frame_size = record_height * record_width * 3;
        frame_buffer = std::make_unique<unsigned char[]>(frame_size);
    }
}

void LauncherBase::tick_demo()
{
    const Time::TimeStamp now = Time::now();
    // A nonzero start_time holds back the first full-screen frame; once that time passes it is
    // cleared, so later ticks skip the check.
    if (start_time.raw() > 0) {
        if (now < start_time)
            return;
        start_time = Time::TimeStamp();
    }
    // With vsync on, a tick before the demo's next frame time returns without pumping messages.
    if (!options.no_vsync && now < demo->get_next_frame())
        return;
    display.tick();
    // Set before the demo's tick, so a swap inside it records through the before-swap hook.
    frame_pending = record_output != nullptr;
    demo->tick();
    // A tick that presented nothing still adds its frame.
    if (frame_pending) {
        frame_pending = false;
        record_frame();
    }
}

void LauncherBase::record_frame()
{
    // The window may have changed size since the start: read no more than
    // the frame holds, and leave what the window no longer covers at 0.
    const unsigned width = std::min(window.get_width(), record_width);
    const unsigned height = std::min(window.get_height(), record_height);
    // Cleared every frame, so the part the window no longer covers holds 0 rather than an earlier
    // frame's pixels.
    std::memset(frame_buffer.get(), 0, frame_size);
    if (width && height) {
        GL::Framebuffer::system().bind();
        // RGB rows of 3 × width bytes are not always multiples of 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Rows stay record_width pixels apart even when fewer are read: a window shrunk from 1280
        // to 1000 wide fills 1000 pixels of each 1280-pixel row. GL returns rows bottom-up.
        glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(record_width));
        glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_UNSIGNED_BYTE,
                     frame_buffer.get());
        // Back to 0, the default, so later reads use their own width.
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    // A short write leaves the error to the next one; one that makes no
    // progress at all would loop.
    recording(options.record_file, [this] {
        std::uint32_t done = 0;
        while (done < frame_size) {
            // A write may take fewer bytes than asked; the loop resumes where it stopped.
            const unsigned written = record_output->write(
                reinterpret_cast<const char *>(frame_buffer.get()) + done, frame_size - done);
            if (!written)
                throw system_error("WriteFile", "short write");
            done += written;
        }
    });
}

bool LauncherBase::key_press(unsigned key)
{
    // Enter starts windowed only while no demo exists; once the demo runs, it does nothing.
    if (key == 10) {
        if (!demo)
            start(false);
    } else if (key == 27)
        exit(0);
    return false;
}

} // namespace Orv::DemoScene
