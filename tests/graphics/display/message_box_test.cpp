/*
 * Shows that show_message_box blocks until the user answers. The box runs in a forked child. The
 * parent finds the box window through its own XProbe connection, checks that the child is still
 * waiting, presses Return with xdotool and expects the child to exit with status 0.
 */
#include "platform/x11_message_box.h"
#include "x_probe.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace {

// Waits up to three seconds for the child; its exit status, or -1.
int wait_for(pid_t child)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child still runs, so the loop polls every 5 ms
    // instead of blocking.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            // The child is killed and then reaped, so no zombie outlives the test.
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal also yields -1, just like a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MessageBox, WaitsForTheUser)
{
    // The blocking call runs in a child so the parent stays free to watch it and to press the key.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool shown = Orv::Platform::show_message_box("", "Uncaught exception", "std::runtime_error:\nboom");
        // _exit skips the atexit handlers and the test framework state copied from the parent.
        // Status 3 tells a box that could not be shown apart from success and from a kill (-1).
        _exit(shown ? 0 : 3);
    }
    OrvTest::XProbe probe;
    unsigned long box = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The loop waits until the box both exists and has the focus, so that Return reaches it; it
    // gives up after two seconds.
    while (!(box && probe.focused() == box) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        box = probe.find_by_title("Uncaught exception");
    }
    ASSERT_NE(box, 0u);
    EXPECT_EQ(probe.class_name(box), "orvgui/orvgui");
    // Still waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int status = 0;
    // A return of 0 from the non-blocking wait means the child is still inside show_message_box.
    EXPECT_EQ(waitpid(child, &status, WNOHANG), 0);
    EXPECT_EQ(OrvTest::run("xdotool key Return"), 0);
    EXPECT_EQ(wait_for(child), 0);
}

} // namespace
