/*
 * Runs the single registered application. run records the startup path and data, asks the
 * registered Starter for the application, calls the optional prepare hook and then main. Usage
 * errors, other exceptions and a missing registration are turned into exit codes. The class-wide
 * state lives in file-scope variables, and signals installed by catch_signal reach the current
 * application through a plain function trampoline.
 */
#include "app/application.h"

#include "app/program_dirs.h"
#include "core/error_reporter.h"
#include "core/exceptions.h"
#include "core/type_name.h"
#include "fs/path.h"
#include "fs/path_utils.h"
#include "io/console.h"
#include "io/print.h"

#include <csignal>
#include <exception>
#include <stdexcept>
#include <typeinfo>
#include <utility>

namespace Orv {

namespace {

// Class-wide state. The pointers are constant-initialised, so starters
// registering during static initialisation find them ready.
Application::Starter *registered_starter = nullptr;
Application *current_app = nullptr;
const char *startup_path = nullptr;
void *startup_data = nullptr;

// A function-local static, so the string is constructed on first use, even when that happens
// during static initialisation.
std::string &app_name()
{
    static std::string name;
    return name;
}

void report_uncaught(const std::exception &e)
{
    Debug::ErrorReporter *reporter = Debug::ErrorReporter::get_current();
    // A reporter that returns true has handled the exception, and the console report is skipped.
    if (reporter && reporter->report_uncaught_exception(e))
        return;
    IO::print(IO::cerr, "An uncaught exception occurred.\n");
    IO::print(IO::cerr, "  type:   %s\n", Debug::type_name(typeid(e)));
    IO::print(IO::cerr, "  what(): %s\n", e.what());
}

// No longer current once its destructor runs: a signal then finds no
// application.
void delete_current_app()
{
    delete std::exchange(current_app, nullptr);
}

void signal_trampoline(int signum)
{
    // A signal that arrives while no application is current is ignored.
    if (current_app)
        current_app->sighandler(signum);
}

} // namespace

Application::Starter::Starter()
{
    if (registered_starter)
        throw std::logic_error("Can't create more than one Starter instance");
    registered_starter = this;
}

Application::Application(const std::string &name)
{
    if (current_app)
        throw std::logic_error("instance already exists");
    // An empty name becomes the base name of the startup path, so "/usr/bin/game" gives "game".
    // Before set_startup_info the path is empty.
    app_name() = name.empty() ? FS::basename(FS::Path(startup_path ? startup_path : "")) : name;
}

int Application::run(int argc, char **argv, void *data, PrepareFunc prepare)
{
    if (!registered_starter) {
        // Written with sizeof minus one so the terminating NUL is not sent.
        static const char message[] = "Application::run called with no RegisteredApplication class!\n";
        IO::cerr.write(message, sizeof message - 1);
        return 126;
    }
    // With argc 0 the null argv0 makes set_startup_info fall back to "application.exe".
    set_startup_info(argc > 0 ? argv[0] : nullptr, data);
    try {
        try {
            // Only the construction is guarded for usage_error; exceptions from prepare or main go
            // to the outer handler.
            current_app = registered_starter->create_app(argc, argv);
        } catch (const usage_error &e) {
            IO::print(IO::cerr, "%s\n%s\n", e.what(), e.help());
            return 1;
        }
        if (prepare)
            prepare(data);
        const int code = current_app->main();
        delete_current_app();
        return code;
    } catch (const std::exception &e) {
        // Asked before the application goes, so that a reporter it owns
        // still exists.
        report_uncaught(e);
        delete_current_app();
        return 124;
    }
}

void Application::set_startup_info(const char *argv0, void *data)
{
    // Static, so the c_str pointer kept in startup_path stays valid for the life of the process.
    static FS::Path executable;
    // The check is on startup_path, so any second call throws, whatever its arguments.
    if (startup_path)
        throw std::logic_error("startup info already set");
    executable = FS::locate_program(argv0 && *argv0 ? argv0 : "application.exe");
    startup_data = data;
    startup_path = executable.c_str();
}

const char *Application::get_argv0()
{
    return startup_path;
}

const std::string &Application::get_name()
{
    return app_name();
}

void *Application::get_data()
{
    return startup_data;
}

void Application::exit(int code)
{
    done = true;
    exit_code = code;
}

int Application::main()
{
    // Reset so that main can run again after an earlier exit.
    done = false;
    do
        tick();
    while (!done);
    return exit_code;
}

void Application::catch_signal(int signum)
{
    // std::signal reports failure as SIG_ERR, which becomes a system_error.
    if (std::signal(signum, signal_trampoline) == SIG_ERR)
        throw system_error("signal");
}

} // namespace Orv
