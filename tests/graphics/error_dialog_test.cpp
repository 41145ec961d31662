/*
 * Checks that ErrorDialog, with no terminal on standard input, reports an uncaught exception by
 * writing the exception's type name and a colon on one line and its what() text on the next, then
 * returns true. Constructing the dialog makes it the current ErrorReporter.
 */
#include "graphics/error_dialog.h"
#include "graphics/unsupported_video_mode.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace {

struct odd_failure: std::runtime_error {
    odd_failure(): std::runtime_error("line one\nline two") {}
};

// Whatever the test runner's own input is, the dialog sees no terminal.
class ErrorDialogWithoutUser: public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeping a duplicate of the runner's input lets TearDown put it back, so later tests see
        // the original standard input.
        saved_stdin = dup(STDIN_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        close(null);
    }
    void TearDown() override
    {
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
    }
    int saved_stdin = -1;
};

TEST_F(ErrorDialogWithoutUser, WritesTypeAndTextToTheErrorConsole)
{
    const struct {
        const std::exception &e;
        const char *text;
    } cases[] = {
        {Orv::Graphics::unsupported_video_mode(Orv::Graphics::VideoMode(1920, 1080)),
         "Orv::Graphics::unsupported_video_mode:\n1920x1080\n"},
        {odd_failure(), "(anonymous namespace)::odd_failure:\nline one\nline two\n"},
        {std::logic_error(""), "std::logic_error:\n\n"},
    };
    Orv::Graphics::ErrorDialog dialog;
    EXPECT_EQ(Orv::Debug::ErrorReporter::get_current(), &dialog);
    for (const auto &c: cases) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(dialog.report_uncaught_exception(c.e));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text);
    }
}

} // namespace
