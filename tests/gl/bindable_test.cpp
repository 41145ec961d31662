/*
 * Tests Bindable<T>, a base that keeps one "current" object per derived class. In these tests,
 * set_current reports true only when that record actually changes. A copy of the bound object does
 * not become bound. Assigning onto the bound object, or destroying it, clears the record through
 * T::unbind. Thing counts only the calls that changed the record.
 */
#include "gl/bindable.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace Orv::GL {
namespace {

// Counts what reaches "OpenGL".
struct Thing: Bindable<Thing> {
    static inline int binds = 0;
    static inline int unbinds = 0;

    // bind_then_throw models a constructor that binds and then fails.
    explicit Thing(bool bind_then_throw = false)
    {
        if (bind_then_throw) {
            bind();
            throw 1;
        }
    }
    void bind() const
    {
        if (set_current(this))
            ++binds;
    }
    static void unbind()
    {
        if (set_current(nullptr))
            ++unbinds;
    }
};

struct Other: Bindable<Other> {
    static void unbind() { set_current(nullptr); }
    void bind() const { set_current(this); }
};

TEST(Bindable, OneRecordPerClass)
{
    Thing::binds = Thing::unbinds = 0;
    Thing a, b;
    Other other;
    EXPECT_EQ(Thing::current(), nullptr);
    a.bind();
    a.bind();
    other.bind();
    EXPECT_EQ(Thing::current(), &a);
    EXPECT_EQ(Other::current(), &other);
    EXPECT_EQ(Thing::binds, 1);
    b.bind();
    EXPECT_EQ(Thing::binds, 2);
    EXPECT_EQ(Thing::unbinds, 0);

    {
        Thing copy(b); // not bound, and leaves b bound when it goes
    }
    EXPECT_EQ(Thing::current(), &b);
    EXPECT_EQ(Thing::unbinds, 0);
    // Assigning to the bound object unbinds it; to another one does nothing.
    a = b;
    EXPECT_EQ(Thing::unbinds, 0);
    // b is the bound object, so assigning onto it unbinds, and Thing::unbind counts that.
    b = a;
    EXPECT_EQ(Thing::current(), nullptr);
    EXPECT_EQ(Thing::unbinds, 1);
    // Nothing is current, so set_current(nullptr) returns false and the count stays at 1.
    Thing::unbind();
    EXPECT_EQ(Thing::unbinds, 1);
    EXPECT_EQ(Other::current(), &other);
}

TEST(Bindable, DestroyingTheBoundObjectUnbinds)
{
    Thing::binds = Thing::unbinds = 0;
    Thing kept;
    kept.bind();
    std::optional<Thing> other(std::in_place);
    other.reset();
    EXPECT_EQ(Thing::current(), &kept);
    EXPECT_EQ(Thing::unbinds, 0);

    auto bound = std::make_unique<Thing>();
    bound->bind();
    bound.reset();
    EXPECT_EQ(Thing::current(), nullptr);
    EXPECT_EQ(Thing::unbinds, 1);

    // Bound by a constructor that then failed.
    EXPECT_THROW(Thing(true), int);
    EXPECT_EQ(Thing::current(), nullptr);
    EXPECT_EQ(Thing::binds, 3);
    EXPECT_EQ(Thing::unbinds, 2);
}

} // namespace
} // namespace Orv::GL
