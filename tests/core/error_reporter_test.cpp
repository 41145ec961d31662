/*
 * Tests that ErrorReporter objects stack: constructing one makes it current, destroying it makes
 * the one before current again, and get_current is null with none alive. A report goes to
 * whichever reporter is current, and its return value is the one that reporter chooses. The static
 * asserts require that reporters can be neither copied nor moved.
 */
#include "core/error_reporter.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace {

using Orv::Debug::ErrorReporter;

struct Recorder: ErrorReporter {
    explicit Recorder(bool shown): shown(shown) {}
    bool report_uncaught_exception(const std::exception &e) override
    {
        seen = e.what();
        return shown;
    }
    bool shown;
    std::string seen;
};

static_assert(!std::is_copy_constructible_v<Recorder>);
static_assert(!std::is_copy_assignable_v<Recorder>);
static_assert(!std::is_move_constructible_v<Recorder>);

TEST(ErrorReporter, Stacks)
{
    ASSERT_EQ(ErrorReporter::get_current(), nullptr);
    {
        Recorder outer(false);
        EXPECT_EQ(ErrorReporter::get_current(), &outer);
        {
            // optional lets the inner reporter be destroyed with reset inside the block, so the
            // test can see the outer one current again before the outer one ends.
            std::optional<Recorder> inner(std::in_place, true);
            EXPECT_EQ(ErrorReporter::get_current(), &*inner);
            EXPECT_TRUE(ErrorReporter::get_current()->report_uncaught_exception(
                std::runtime_error("boom")));
            EXPECT_EQ(inner->seen, "boom");
            inner.reset();
            EXPECT_EQ(ErrorReporter::get_current(), &outer);
        }
        // The outer reporter answers false, as it was built to, and still records the text.
        EXPECT_FALSE(ErrorReporter::get_current()->report_uncaught_exception(
            std::logic_error("x")));
        EXPECT_EQ(outer.seen, "x");
    }
    EXPECT_EQ(ErrorReporter::get_current(), nullptr);
}

} // namespace
