#pragma once
// The one application of a program: its creation from the command line, its
// loop of ticks, and the exit code every way of ending turns into.
//
// A program declares its application class by deriving it from
// RegisteredApplication<T>; defining the class is enough to register it, and
// the engine's main (the orv_app_main target) runs it. Everything here runs
// on the main thread; the class-wide state has no lock.

#include "core/noncopyable.h"

#include <atomic>
#include <string>

namespace Orv {

class Application: public NonCopyable {
public:
    // The factory of the one application class.
    class Starter {
    public:
        // Registers this starter for good; std::logic_error when another one
        // is registered already.
        Starter();
        virtual ~Starter() = default;
        // A new application that the caller owns.
        virtual Application *create_app(int argc, char **argv) = 0;
    };

    using PrepareFunc = void (*)(void *data);

    virtual ~Application() = default;

    // The whole life of the application; the result is the process exit
    // code: what main returns, 1 after a usage_error from the constructor
    // (reported on the error console with its help text), 124 after any
    // other std::exception (reported to the current error reporter or on the
    // error console), 126 without a registered class. Call it once.
    static int run(int argc, char **argv, void *data = nullptr, PrepareFunc prepare = nullptr);

    // Records the executable path, looked up along "PATH" when argv0 has no
    // directory part, and the startup data. std::logic_error when already
    // recorded.
    static void set_startup_info(const char *argv0, void *data);
    // The resolved executable path in normal form; null until recorded.
    static const char *get_argv0();
    static const std::string &get_name();
    static void *get_data();

    // Ends the loop after the current tick, main returning code.
    void exit(int code);

    // Calls tick until exit is called.
    virtual int main();
    virtual void tick() {}
    // Called for the signals installed with catch_signal.
    virtual void sighandler(int /*signum*/) {}

protected:
    // An empty name takes the executable's base name. std::logic_error
    // while another application is current.
    explicit Application(const std::string &name = "");

    // Sends the signal to the current application's sighandler from now on.
    static void catch_signal(int signum);

private:
    std::atomic<bool> done; // also set from sighandler
    int exit_code = 0;
};

// Base of the program's application class T, which must be constructible
// from (int argc, char **argv). Its constructor uses the starter, so that
// defining T is enough to register it before main.
template<class T>
class RegisteredApplication: public Application {
public:
    class Starter: public Application::Starter {
    public:
        Application *create_app(int argc, char **argv) override { return new T(argc, argv); }
    };

protected:
    explicit RegisteredApplication(const std::string &name = ""): Application(name)
    {
        static_cast<void>(&starter);
    }

private:
    // Never unregistered; the compiler's guard builds it once however many
    // objects instantiate it.
    inline static Starter starter;
};

} // namespace Orv
