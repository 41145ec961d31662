// Bind-and-restore of pixel stores and blend states: the previous state
// comes back, read back from OpenGL, also when the scope ends by an
// exception. Buffers' use of it is tested with their edits.

#include "gl_harness.h"

#include "gl/bind_restore.h"
#include "gl/blend.h"
#include "gl/calls.h"
#include "gl/pixel_store.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Orv::GL {
namespace {

using BindRestoreState = Testing::GLTest;
using Testing::CallLog;

// Runs f inside a scope that binds object and ends by an exception.
template<class T, class F>
void throwing_scope(const T *object, F &&f)
{
    try {
        BindRestore<T> restore(object);
        f();
        throw std::runtime_error("edit");
    } catch (const std::runtime_error &) {
    }
}

TEST_F(BindRestoreState, PixelStore)
{
    PixelStore packed, wide;
    packed.set_alignment(1);
    wide.set_alignment(8);

    // Nothing was current: the default store follows.
    ASSERT_EQ(PixelStore::current(), nullptr);
    throwing_scope(&packed, [] {
        EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 1);
    });
    EXPECT_EQ(PixelStore::current(), &PixelStore::get_default());
    EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 4);

    wide.bind();
    {
        BindRestore<PixelStore> restore(&packed);
        EXPECT_EQ(PixelStore::current(), &packed);
        EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 1);
    }
    EXPECT_EQ(PixelStore::current(), &wide);
    EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 8);
    throwing_scope(&packed, [] {});
    EXPECT_EQ(PixelStore::current(), &wide);
    EXPECT_EQ(get_i(GL_UNPACK_ALIGNMENT), 8);

    // Binding what is current sends nothing, then or after.
    CallLog log;
    {
        BindRestore<PixelStore> restore(&wide);
    }
    EXPECT_EQ(log.text(), "");
}

TEST_F(BindRestoreState, Blend)
{
    // Nothing was bound: blending goes off again.
    ASSERT_EQ(Blend::current(), nullptr);
    throwing_scope(&Blend::additive(), [] {
        EXPECT_TRUE(::glIsEnabled(GL_BLEND));
    });
    EXPECT_EQ(Blend::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_BLEND));

    Blend::alpha().bind();
    throwing_scope(&Blend::additive(), [] {
        EXPECT_EQ(get_i(GL_BLEND_DST_RGB), GL_ONE);
    });
    EXPECT_EQ(Blend::current(), &Blend::alpha());
    EXPECT_TRUE(::glIsEnabled(GL_BLEND));
    EXPECT_EQ(get_i(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    // A null object unbinds for the scope.
    {
        BindRestore<Blend> restore(nullptr);
        EXPECT_EQ(Blend::current(), nullptr);
        EXPECT_FALSE(::glIsEnabled(GL_BLEND));
    }
    EXPECT_EQ(Blend::current(), &Blend::alpha());
    EXPECT_TRUE(::glIsEnabled(GL_BLEND));

    CallLog log;
    {
        BindRestore<Blend> restore(&Blend::alpha());
    }
    EXPECT_EQ(log.text(), "");
}

} // namespace
} // namespace Orv::GL
