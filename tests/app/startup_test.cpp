/*
 * Tests the startup information Application records: the executable path and name derived from
 * argv[0] and PATH, the system directories derived from the executable's place, the caching of
 * get_bin_dir, the single-Starter rule and signal handling without an application. That
 * information can be set only once per process, so each case runs in a child made by EXPECT_EXIT.
 * In the child, CHILD_EQ writes a mismatch to stderr and ends it with code 1, so the parent sees
 * only whether it exited with 0. Expected paths are written in the engine's backslash form.
 */
#include "support/thrown.h"
#include "app/application.h"
#include "app/program_dirs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Orv::Application;

// Startup information is recorded once per process, so each case runs in a
// child process. A failed check ends the child with its message.
template<class F>
void in_child(F body)
{
    // Only reaching _Exit(0) after the body means every check in the child passed; _Exit skips
    // static destructors and atexit handlers.
    EXPECT_EXIT(
        {
            body();
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

template<class A, class B>
void check_eq(const A &actual, const B &expected, int line)
{
    if (!(actual == expected)) {
        // Both values must be printable with <<, since a mismatch writes them with the line of the
        // failed check.
        std::cerr << "line " << line << ": [" << actual << "], expected [" << expected << "]\n";
        std::_Exit(1);
    }
}
#define CHILD_EQ(actual, expected) check_eq((actual), (expected), __LINE__)

template<class F>
std::string logic_error_of(F f)
{
    return Orv::Testing::thrown_text<std::logic_error>(f);
}

// The engine's normal form of a native absolute path.
std::string normal(const fs::path &p)
{
    // A path such as /tmp/x/bin becomes \tmp\x\bin.
    std::string s = p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

class Plain: public Application {
public:
    explicit Plain(const std::string &name = ""): Application(name) {}
    using Application::catch_signal;
};

void set_path(const std::string *value)
{
    // A null value removes PATH for the cases that have none.
    if (value)
        setenv("PATH", value->c_str(), 1);
    else
        unsetenv("PATH");
}

// A tree with the program bin/demo, bin/sub/demo, and the directory work,
// which the children make current.
struct Startup: testing::Test {
    Startup()
    {
        fs::create_directories(root / "bin" / "sub");
        fs::create_directories(root / "work");
        std::ofstream(root / "bin" / "demo") << "";
        std::ofstream(root / "bin" / "sub" / "demo") << "";
    }
    ~Startup() override { fs::remove_all(root); }

    // canonical gives the temporary directory without symbolic links, and the process id keeps
    // trees of different processes apart.
    const fs::path root = fs::canonical(fs::temp_directory_path())
        / ("orv_app_startup_" + std::to_string(getpid()));
    const fs::path work = root / "work";
};

TEST_F(Startup, ExecutablePath)
{
    // A missing directory, an empty field between the two colons and a trailing empty field
    // surround bin, so the lookup must skip the empty fields and the missing directory to find
    // bin/demo.
    const std::string path_with_bin = (root / "none").string() + "::" + (root / "bin").string() + ":";
    const std::string path_without = (root / "none").string();
    struct Case {
        const char *argv0;
        const std::string *path;
        std::string executable;
        std::string name;
    };
    const Case cases[] = {
        // A bare name is looked up along "PATH", empty fields skipped.
        {"demo", &path_with_bin, normal(root / "bin" / "demo"), "demo"},
        // Not found there, or no "PATH": the current directory.
        {"demo", &path_without, normal(work / "demo"), "demo"},
        {"demo", nullptr, normal(work / "demo"), "demo"},
        // A directory part, with either separator: "PATH" is not consulted.
        {"sub/demo", &path_with_bin, normal(work / "sub" / "demo"), "demo"},
        {"sub\\demo", &path_with_bin, normal(work / "sub" / "demo"), "demo"},
        {"/opt/demo/bin/demo", &path_with_bin, "\\opt\\demo\\bin\\demo", "demo"},
        {"", &path_with_bin, normal(work / "application.exe"), "application.exe"},
        {nullptr, nullptr, normal(work / "application.exe"), "application.exe"},
    };
    // In each child argv0 is unset at first; set_startup_info records the resolved path and the
    // data pointer. The name stays empty until an Application exists, then comes from the
    // executable, while a name given to the constructor replaces it. A second set_startup_info
    // throws. An empty or null argv0 falls back to application.exe in the current directory.
    for (const Case &c: cases) {
        SCOPED_TRACE(c.argv0 ? c.argv0 : "(null)");
        int data;
        in_child([&] {
            fs::current_path(work);
            set_path(c.path);
            CHILD_EQ(Application::get_argv0() == nullptr, true);
            Application::set_startup_info(c.argv0, &data);
            CHILD_EQ(std::string(Application::get_argv0()), c.executable);
            CHILD_EQ(Application::get_data() == &data, true);
            CHILD_EQ(Application::get_name(), "");
            {
                Plain app;
                CHILD_EQ(Application::get_name(), c.name);
            }
            Plain named("given");
            CHILD_EQ(Application::get_name(), "given");
            CHILD_EQ(logic_error_of([] { Application::set_startup_info("other", nullptr); }),
                     "startup info already set");
        });
    }
}

TEST(ProgramDirs, FromTheStartupPath)
{
    struct Case {
        const char *argv0;
        const char *conf, *data, *lib;
    };
    // A program in bin or sbin gets etc, share/<name> and lib/<name> beside that directory, with
    // /etc for conf under /usr; a MacOS directory gives Resources for data. Any other directory
    // serves for all three.
    const Case cases[] = {
        {"/opt/demo/bin/demo", "\\opt\\demo\\etc", "\\opt\\demo\\share\\demo",
         "\\opt\\demo\\lib\\demo"},
        {"/opt/demo/sbin/demo", "\\opt\\demo\\etc", "\\opt\\demo\\share\\demo",
         "\\opt\\demo\\lib\\demo"},
        {"/usr/bin/demo", "\\etc", "\\usr\\share\\demo", "\\usr\\lib\\demo"},
        {"/opt/demo/demo", "\\opt\\demo", "\\opt\\demo", "\\opt\\demo"},
        {"/opt/x/MacOS/demo", "\\opt\\x\\MacOS", "\\opt\\x\\Resources", "\\opt\\x\\MacOS"},
        // Exact comparison: «Bin» is no "bin".
        {"/opt/x/Bin/demo", "\\opt\\x\\Bin", "\\opt\\x\\Bin", "\\opt\\x\\Bin"},
    };
    for (const Case &c: cases) {
        SCOPED_TRACE(c.argv0);
        in_child([&] {
            Application::set_startup_info(c.argv0, nullptr);
            Plain app;
            CHILD_EQ(Orv::FS::get_sys_conf_dir().str(), c.conf);
            CHILD_EQ(Orv::FS::get_sys_data_dir().str(), c.data);
            CHILD_EQ(Orv::FS::get_sys_lib_dir().str(), c.lib);
        });
    }
}

TEST(ProgramDirs, NeedTheStartupPath)
{
    in_child([] {
        // Without set_startup_info each lookup throws logic_error instead of guessing a place.
        CHILD_EQ(logic_error_of([] { Orv::FS::get_sys_conf_dir(); }), "no startup command");
        CHILD_EQ(logic_error_of([] { Orv::FS::get_sys_data_dir(); }), "no startup command");
        CHILD_EQ(logic_error_of([] { Orv::FS::get_sys_lib_dir(); }), "no startup command");
    });
}

TEST_F(Startup, BinDirIsCached)
{
    in_child([&] {
        fs::current_path(work);
        const std::string path = (root / "bin").string();
        set_path(&path);
        // An empty argv0 yields an empty directory.
        CHILD_EQ(Orv::FS::get_bin_dir("").str(), "");
        CHILD_EQ(Orv::FS::get_bin_dir("demo").str(), normal(root / "bin"));
        // The same text again does no work: the program's removal goes
        // unseen.
        fs::remove(root / "bin" / "demo");
        CHILD_EQ(Orv::FS::get_bin_dir("demo").str(), normal(root / "bin"));
        // A different text is resolved afresh. After the removal, a bare "demo" differing from the
        // cached text would no longer be found along PATH and falls back to the current directory,
        // as the next line shows.
        CHILD_EQ(Orv::FS::get_bin_dir("sub/demo").str(), normal(work / "sub"));
        CHILD_EQ(Orv::FS::get_bin_dir("demo").str(), normal(work));
    });
}

TEST(Starter, OnlyOne)
{
    struct Starter: Application::Starter {
        // create_app is never called here; only constructing the Starter matters.
        Application *create_app(int, char **) override { return nullptr; }
    };
    in_child([] {
        Starter first;
        // The first Starter is still alive, so constructing a second one throws.
        CHILD_EQ(logic_error_of([] { Starter second; }),
                 "Can't create more than one Starter instance");
    });
}

TEST(Signals, IgnoredWithoutApplication)
{
    in_child([] {
        // With no application object the caught signal is ignored, so the child must survive the
        // raise and reach _Exit(0).
        Plain::catch_signal(SIGUSR1);
        std::raise(SIGUSR1);
    });
}

TEST(Signals, BadNumber)
{
    in_child([] {
        try {
            // -1 is no signal number; the text is "signal: " followed by the system's message for
            // EINVAL.
            Plain::catch_signal(-1);
        } catch (const std::runtime_error &e) {
            CHILD_EQ(std::string(e.what()), "signal: Invalid argument");
            return;
        }
        std::cerr << "no error\n";
        std::_Exit(1);
    });
}

} // namespace
