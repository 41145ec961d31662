// The launcher's command line, read over a desktop of a chosen size without
// a connection to a display.

#include "core/exceptions.h"
#include "demoscene/launcher.h"
#include "graphics/display.h"
#include "platform/display_devices.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Testing::nothing_thrown;
using Testing::thrown_text;
using Options = LauncherBase::Options;

// One primary monitor running at the given size; switching is refused.
class Desktop: public Platform::DisplayDevices {
public:
    // The given size becomes the one mode this desktop reports, so it is also the desktop size the
    // options read as current.
    Desktop(unsigned width, unsigned height): width(width), height(height) {}

    // Each call builds the same single device afresh: primary, with one mode of the stored size at
    // 60, and current set to index 0 so that mode is the active one.
    std::vector<Platform::DisplayDevice> enumerate() override
    {
        Platform::DisplayDevice device;
        device.name = "screen";
        device.primary = true;
        device.modes = {{width, height, 60}};
        device.current = 0;
        return {device};
    }
    // Returns false whatever mode is asked for, so no call can change the desktop size during a
    // test.
    bool set_mode(unsigned, unsigned, bool) override { return false; }

private:
    unsigned width, height;
};

// Holds the words and a main-style argv pointing into them; argv stays valid only while words is
// neither resized nor destroyed, so both live in one object.
struct CommandLine {
    std::vector<std::string> words;
    std::vector<char *> argv;

    explicit CommandLine(std::vector<std::string> args): words(std::move(args))
    {
        // The program name goes first as argv[0], so argc counts it: {"-f"} gives argc 2.
        words.insert(words.begin(), "testdemo");
        // Pointers are taken only after the insertion, which may reallocate and move the strings.
        for (std::string &word: words)
            argv.push_back(word.data());
        // A null pointer ends argv as it does for main; argc does not count it.
        argv.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(words.size()); }
};

// The display is kept alongside the options because the fullscreen options point at one of its
// monitors, which Defaults compares by address.
struct Read {
    std::unique_ptr<Graphics::Display> display;
    std::unique_ptr<Options> options;
    std::string error;
};

// Parses args over a desktop of the given size; on a throw, options stays null and error holds the
// text, so callers check error before dereferencing options.
Read read(std::vector<std::string> args, unsigned width = 1920, unsigned height = 1080)
{
    Read r;
    r.display = std::make_unique<Graphics::Display>(std::make_unique<Desktop>(width, height));
    CommandLine line(std::move(args));
    r.error = thrown_text([&] { r.options = std::make_unique<Options>(*r.display, line.argc(), line.argv.data()); });
    return r;
}

// Returns the help text carried by a usage_error, or nothing_thrown if parsing succeeds; any other
// exception is not caught here.
std::string usage_help(std::vector<std::string> args)
{
    const auto display = std::make_unique<Graphics::Display>(std::make_unique<Desktop>(1920, 1080));
    CommandLine line(std::move(args));
    try {
        Options options(*display, line.argc(), line.argv.data());
    } catch (const usage_error &e) {
        return e.help();
    }
    return nothing_thrown;
}

// Sizes are strict: a lowercase x, digits only, no spaces or sign; leading zeros are allowed and
// each side may reach 4294967295.
TEST(LauncherOptions, ParseSize)
{
    struct Case {
        const char *text;
        unsigned width, height;
        const char *error;
    };
    const Case cases[] = {
        {"800x600", 800, 600, nullptr},
        {"0x0", 0, 0, nullptr},
        {"0001366x0768", 1366, 768, nullptr},
        {"4294967295x1", 4294967295u, 1, nullptr},
        {"800X600", 0, 0, "Options::parse_size"},
        {"800x", 0, 0, "Options::parse_size"},
        {"x600", 0, 0, "Options::parse_size"},
        {" 800x600", 0, 0, "Options::parse_size"},
        {"800x600 ", 0, 0, "Options::parse_size"},
        {"800x600x2", 0, 0, "Options::parse_size"},
        {"-800x600", 0, 0, "Options::parse_size"},
        {"", 0, 0, "Options::parse_size"},
    };
    for (const Case &c: cases) {
        Graphics::WindowOptions out;
        const std::string error = thrown_text([&] { Options::parse_size(c.text, out); });
        if (c.error) {
            EXPECT_EQ(error, c.error) << c.text;
            // A failed parse must leave width at 640, the value out held before the call.
            EXPECT_EQ(out.width, 640u) << c.text;
        } else {
            EXPECT_EQ(error, nothing_thrown) << c.text;
            EXPECT_EQ(out.width, c.width) << c.text;
            EXPECT_EQ(out.height, c.height) << c.text;
        }
    }
    // A number beyond 32 bits fails in the conversion.
    Graphics::WindowOptions out;
    // 4294967296 is one past the 32-bit maximum; only the fact of a throw is checked, not its
    // text.
    EXPECT_NE(thrown_text([&] { Options::parse_size("4294967296x1", out); }), nothing_thrown);
}

// With no words, start_mode is -1, meaning neither --fullscreen nor --windowed was given, and full
// screen uses the primary monitor, the only one Desktop reports.
TEST(LauncherOptions, Defaults)
{
    const Read r = read({});
    ASSERT_EQ(r.error, nothing_thrown);
    const Options &o = *r.options;
    EXPECT_EQ(o.start_mode, -1);
    EXPECT_EQ(o.record_file, "");
    EXPECT_EQ(o.fps, 0.0f);
    EXPECT_EQ(o.seek.raw(), 0);
    EXPECT_FALSE(o.no_music);
    EXPECT_FALSE(o.no_vsync);
    EXPECT_FALSE(o.windowed_options.fullscreen);
    EXPECT_TRUE(o.fullscreen_options.fullscreen);
    EXPECT_EQ(o.fullscreen_options.fullscreen_monitor, &r.display->get_monitors()[0]);
    EXPECT_FALSE(o.fullscreen_options.mode_hint);
    EXPECT_EQ(o.gl_options.gl_version.major, 3u);
    EXPECT_EQ(o.gl_options.gl_version.minor, 2u);
    EXPECT_TRUE(o.gl_options.core_profile);
    EXPECT_FALSE(o.gl_options.forward_compatible);

    // --legacy-gl sets the major version to 0 and turns off the core profile.
    const Read legacy = read({"--legacy-gl"});
    ASSERT_EQ(legacy.error, nothing_thrown);
    EXPECT_EQ(legacy.options->gl_options.gl_version.major, 0u);
    EXPECT_FALSE(legacy.options->gl_options.core_profile);
}

// The windowed default is 1920 by 1080 only on a desktop larger in both
// axes; full screen takes the desktop's size unless given one.
TEST(LauncherOptions, WindowSizes)
{
    struct Case {
        std::vector<std::string> args;
        unsigned desktop_width, desktop_height;
        unsigned windowed_width, windowed_height;
        unsigned fullscreen_width, fullscreen_height;
        int start_mode;
    };
    // Traced: 2560x1080 is wider but not taller than 1920x1080, so windowed falls back to
    // 1280x720, while 1921x1081 is larger in both and gets 1920x1080. start_mode is 0 for
    // windowed, 1 for full screen, and a repeated --fullscreen is accepted.
    const Case cases[] = {
        {{}, 1920, 1080, 1280, 720, 1920, 1080, -1},
        {{}, 2560, 1440, 1920, 1080, 2560, 1440, -1},
        {{}, 2560, 1080, 1280, 720, 2560, 1080, -1},
        {{}, 1921, 1081, 1920, 1080, 1921, 1081, -1},
        {{"--windowed=800x600"}, 1920, 1080, 800, 600, 1920, 1080, 0},
        {{"-w"}, 2560, 1440, 1920, 1080, 2560, 1440, 0},
        {{"--fullscreen"}, 2560, 1440, 1920, 1080, 2560, 1440, 1},
        {{"-f"}, 1280, 720, 1280, 720, 1280, 720, 1},
        {{"--fullscreen=800x600"}, 1920, 1080, 1280, 720, 800, 600, 1},
        {{"--fullscreen", "--fullscreen"}, 1920, 1080, 1280, 720, 1920, 1080, 1},
    };
    for (const Case &c: cases) {
        // Only the first argument names a case in failure messages.
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        const Read r = read(c.args, c.desktop_width, c.desktop_height);
        ASSERT_EQ(r.error, nothing_thrown) << name;
        const Options &o = *r.options;
        EXPECT_EQ(o.windowed_options.width, c.windowed_width) << name;
        EXPECT_EQ(o.windowed_options.height, c.windowed_height) << name;
        EXPECT_EQ(o.fullscreen_options.width, c.fullscreen_width) << name;
        EXPECT_EQ(o.fullscreen_options.height, c.fullscreen_height) << name;
        EXPECT_TRUE(o.fullscreen_options.fullscreen) << name;
        EXPECT_EQ(o.start_mode, c.start_mode) << name;
    }
}

TEST(LauncherOptions, Values)
{
    // A seek of 12.5 seconds is held as 12500000 microseconds.
    const Read r = read({"--seek", "12.5", "--fps=30", "--record-frames", "-", "--no-music", "--no-vsync"});
    ASSERT_EQ(r.error, nothing_thrown);
    EXPECT_EQ(r.options->seek.raw(), 12500000);
    EXPECT_EQ(r.options->fps, 30.0f);
    EXPECT_EQ(r.options->record_file, "-");
    EXPECT_TRUE(r.options->no_music);
    EXPECT_TRUE(r.options->no_vsync);

    // The microseconds are taken in float and truncated.
    struct Case {
        const char *seek;
        long long usec;
    };
    // "1e-7" is 0.1 microseconds and truncates to 0; "3000" gives 3000000000, which needs more
    // than 32 bits.
    const Case cases[] = {{"1", 1000000}, {"0.1", 100000}, {"1e-7", 0}, {"-0", 0}, {"3000", 3000000000}};
    for (const Case &c: cases) {
        const Read s = read({"-s", c.seek});
        ASSERT_EQ(s.error, nothing_thrown) << c.seek;
        // Repeating the float product here checks that the same float rounding is used, not a
        // double one.
        EXPECT_EQ(s.options->seek.raw(), static_cast<long long>(1000000.0f * std::stof(c.seek))) << c.seek;
        EXPECT_EQ(s.options->seek.raw(), c.usec) << c.seek;
    }
}

// Rates whose frame interval a 64-bit microsecond count cannot hold, and
// seeks beyond it, are command-line errors; 0 frames per second leaves the
// rate free. The conversion itself refuses "nan" and "inf" (any text).
TEST(LauncherOptions, NumbersOutOfRange)
{
    struct Case {
        std::vector<std::string> args;
        const char *error;
    };
    // Bounds traced from the cases: fps 1000000 and 0.001 pass while 1000001 and 1e-30 fail; seek
    // 9e12 passes and 1e13 fails. Every negative seek fails, even -1e-7, which would truncate to
    // 0. The message uses the long option name and the number as reformatted, such as 1e+06.
    const Case cases[] = {
        {{"--fps", "0"}, nullptr},
        {{"--fps", "1000000"}, nullptr},
        {{"--fps", "0.001"}, nullptr},
        {{"--fps", "1000001"}, "--fps=1e+06: out of range"},
        {{"--fps", "-1"}, "--fps=-1: out of range"},
        {{"--fps", "nan"}, "*"},
        {{"--fps", "inf"}, "*"},
        {{"--fps", "1e-30"}, "--fps=1e-30: out of range"},
        {{"--seek", "9e12"}, nullptr},
        {{"--seek", "0"}, nullptr},
        {{"--seek", "1e13"}, "--seek=1e+13: out of range"},
        {{"--seek", "-1e13"}, "--seek=-1e+13: out of range"},
        {{"--seek", "-5"}, "--seek=-5: out of range"},
        {{"--seek", "-1e-7"}, "--seek=-1e-07: out of range"},
        {{"--seek", "inf"}, "*"},
        {{"--seek", "nan"}, "*"},
    };
    for (const Case &c: cases) {
        // Each case builds its own display and command line inside the lambda, and the result is
        // the text of a usage_error or nothing_thrown.
        const std::string error = thrown_text<usage_error>([&] {
            CommandLine line(c.args);
            Graphics::Display display(std::make_unique<Desktop>(1920, 1080));
            Options options(display, line.argc(), line.argv.data());
        });
        // "*" marks cases where only some error is required, not a particular text.
        if (c.error && std::string(c.error) == "*")
            EXPECT_NE(error, nothing_thrown) << c.args[0] << " " << c.args[1];
        else
            EXPECT_EQ(error, c.error ? c.error : nothing_thrown) << c.args[0] << " " << c.args[1];
    }
}

// A side of 0, or one no X window can have, is the command line's error,
// named with the text given; the driver's own limit waits for its context.
TEST(LauncherOptions, SizesOutOfRange)
{
    struct Case {
        const char *arg;
        const char *error;
    };
    // Sides run from 1 to 32767. The short form -w is reported under its long name, and 4294967296
    // gets the range message here, not the conversion failure that parse_size alone gives.
    const Case cases[] = {
        {"--windowed=1x1", nullptr},
        {"--windowed=32767x32767", nullptr},
        {"--fullscreen=32767x1", nullptr},
        {"--windowed=0x0", "--windowed=0x0: out of range (1 to 32767 pixels a side)"},
        {"--windowed=640x0", "--windowed=640x0: out of range (1 to 32767 pixels a side)"},
        {"--windowed=0x480", "--windowed=0x480: out of range (1 to 32767 pixels a side)"},
        {"--windowed=32768x1", "--windowed=32768x1: out of range (1 to 32767 pixels a side)"},
        {"--windowed=100000x100000", "--windowed=100000x100000: out of range (1 to 32767 pixels a side)"},
        {"--windowed=99999999999x1", "--windowed=99999999999x1: out of range (1 to 32767 pixels a side)"},
        {"-w4294967296x1", "--windowed=4294967296x1: out of range (1 to 32767 pixels a side)"},
        {"--fullscreen=0x0", "--fullscreen=0x0: out of range (1 to 32767 pixels a side)"},
        {"-f1x40000", "--fullscreen=1x40000: out of range (1 to 32767 pixels a side)"},
    };
    for (const Case &c: cases) {
        const std::string error = thrown_text<usage_error>([&] {
            CommandLine line({c.arg});
            Graphics::Display display(std::make_unique<Desktop>(1920, 1080));
            Options options(display, line.argc(), line.argv.data());
        });
        EXPECT_EQ(error, c.error ? c.error : nothing_thrown) << c.arg;
    }
    // A range error carries empty help text.
    EXPECT_EQ(usage_help({"--windowed=0x0"}), "");
}

TEST(LauncherOptions, Errors)
{
    // Either order of the two flags is refused, and this error also carries empty help.
    EXPECT_EQ(read({"-f", "-w"}).error, "--fullscreen and --windowed are exclusive");
    EXPECT_EQ(usage_help({"-f", "-w"}), "");
    EXPECT_EQ(read({"--windowed=800X600"}).error, "Options::parse_size");
    EXPECT_EQ(read({"--windowed=800x"}).error, "Options::parse_size");
    EXPECT_EQ(read({"--fullscreen=800x"}).error, "Options::parse_size");
    // A separate word is no value of an optional argument, and words left
    // over are ignored.
    const Read separate = read({"--windowed", "800x600"});
    ASSERT_EQ(separate.error, nothing_thrown);
    EXPECT_EQ(separate.options->start_mode, 0);
    EXPECT_EQ(separate.options->windowed_options.width, 1280u);
    // --fps needs a numeric value, and --no-music takes none.
    EXPECT_NE(read({"--fps"}).error, nothing_thrown);
    EXPECT_NE(read({"--fps", "fast"}).error, nothing_thrown);
    EXPECT_NE(read({"--no-music=1"}).error, nothing_thrown);
}

TEST(LauncherOptions, HelpListsTheOptionsInOrder)
{
    // Each expected line must appear after the end of the previous match, so the order is checked
    // while other text between lines is allowed.
    const std::string help = usage_help({"--help"});
    const char *const lines[] = {
        "help",
        "-f, --fullscreen[=SIZE]",
        "Start in fullscreen mode",
        "-w, --windowed[=SIZE]",
        "Start in windowed mode without delay",
        "-s, --seek=TIME",
        "Start at TIME seconds",
        "--record-frames=FILE",
        "Record raw frame data to FILE",
        "--no-music",
        "Disable music playback",
        "--fps=NUM",
        "Run at NUM fps",
        "--no-vsync",
        "Disable vertical sync",
        "--legacy-gl",
        "Use a legacy OpenGL context",
    };
    std::size_t at = 0;
    for (const char *line: lines) {
        const std::size_t found = help.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " after " << at << " in\n" << help;
        // The search resumes just past the matched text, so one piece of the help cannot match two
        // expected lines.
        at = found + std::string(line).size();
    }
}

} // namespace
} // namespace Orv::DemoScene
