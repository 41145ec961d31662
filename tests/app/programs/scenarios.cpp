// An application whose first argument picks how its life goes. Nothing but
// its own definition refers to the class: defining it registers it.

#include "app/application.h"
#include "core/error_reporter.h"
#include "core/exceptions.h"
#include "core/getopt.h"

#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Prints every exception it is handed and returns the flag given at construction, which tells the
// caller whether the report handled it.
class Reporter: public Orv::Debug::ErrorReporter {
public:
    explicit Reporter(bool handles): handles(handles) {}
    bool report_uncaught_exception(const std::exception &e) override
    {
        std::printf("reported: %s\n", e.what());
        return handles;
    }

private:
    bool handles;
};

class Another: public Orv::Application {
};

class Scenario: public Orv::RegisteredApplication<Scenario> {
public:
    // mode is the first argument, or empty without one; each named mode makes the constructor,
    // main or tick act in one fixed way, so a caller can tell the cases apart by output and exit
    // code.
    Scenario(int argc, char **argv): mode(argc > 1 ? argv[1] : "")
    {
        if (mode == "usage")
            throw Orv::usage_error("bad", "Usage: x");
        if (mode == "reporter-true" || mode == "reporter-false")
            reporter = std::make_unique<Reporter>(mode == "reporter-true");
        // This reporter exists only inside the constructor, so it is already destroyed when the
        // exception leaves the constructor.
        if (mode == "reporter-in-failed-constructor") {
            Reporter r(true);
            throw std::runtime_error("boom");
        }
        if (mode == "exit-in-constructor")
            exit(3);
        if (mode == "signal")
            catch_signal(SIGUSR1);
        if (mode == "options") {
            // The program name is fixed so that the texts do not hold the
            // build directory.
            argv[1] = const_cast<char *>("scenarios");
            // Parsing starts at argv + 1, so the overwritten argv[1] stands as the program name
            // and options begin at argv[2]; --number N stores N into number, which main prints.
            Orv::GetOpt options;
            options.add_option('n', "number", Orv::GetOpt::SimpleStore(number),
                               Orv::GetOpt::REQUIRED_ARGUMENT)
                .set_help("A number", "N");
            options(static_cast<unsigned>(argc - 1), argv + 1);
        }
    }

    ~Scenario() override { std::printf("destroyed\n"); }

    int main() override
    {
        if (mode == "boom" || mode.starts_with("reporter"))
            throw std::runtime_error("boom");
        if (mode == "usage-in-main")
            throw Orv::usage_error("late", "help");
        // Builds a second application object while this one exists.
        if (mode == "second-instance")
            Another();
        if (mode == "options")
            std::printf("number %s\n", number.c_str());
        return Application::main();
    }

    // Each tick prints its count; modes end the process at fixed ticks with distinct codes, e.g.
    // exit-in-tick exits with 5 on tick 3, while the empty and options modes exit with 0 on the
    // first tick.
    void tick() override
    {
        ++ticks;
        std::printf("tick %d\n", ticks);
        if (mode == "exit-in-tick" && ticks == 3)
            exit(5);
        if (mode == "exit-in-constructor" && ticks == 2)
            exit(4);
        if (mode == "signal" && ticks == 2)
            std::raise(SIGUSR1);
        if (mode.empty() || mode == "options")
            exit(0);
    }

    // Reached in signal mode after tick 2 raises SIGUSR1; exit code 9 shows the handler ran.
    void sighandler(int) override
    {
        std::printf("signal\n");
        exit(9);
    }

private:
    std::string mode;
    std::unique_ptr<Reporter> reporter;
    std::string number = "none";
    int ticks = 0;
};

} // namespace
