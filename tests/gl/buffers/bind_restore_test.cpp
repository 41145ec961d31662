// Bind-and-restore of pixel stores and blend states: the previous state
// comes back, read back from OpenGL, also when the scope ends by an
// exception. Buffers' use of it is tested with their edits. The unbind
// forwarders serve scope guards that end bindings the same way.

#include "gl_harness.h"

#include "gl/bind_restore.h"
#include "gl/blend.h"
#include "gl/buffer.h"
#include "gl/calls.h"
#include "gl/pixel_store.h"
#include "gl/texture2d.h"
#include "gl/texunit.h"

#include <gtest/gtest.h>

#include <memory>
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

template<class T>
using Guard = std::unique_ptr<const T, void (*)(const T *)>;

TEST_F(BindRestoreState, UnbindForwarders)
{
    Buffer vertices(ARRAY_BUFFER), uniforms(UNIFORM_BUFFER);
    Texture2D first, second;
    first.storage(RGBA8, 4, 4, 1);
    second.storage(RGBA8, 4, 4, 1);
    try {
        vertices.bind_to(ARRAY_BUFFER);
        Guard<Buffer> vertices_guard(&vertices, &Buffer::unbind_from_type<ARRAY_BUFFER>);
        uniforms.bind_to(UNIFORM_BUFFER);
        Guard<Buffer> uniforms_guard(&uniforms, &Buffer::unbind_from_type<UNIFORM_BUFFER>);
        first.bind_to(0);
        Guard<Texture> first_guard(&first, &Texture::unbind_from_unit<0>);
        second.bind_to(1);
        Guard<Texture> second_guard(&second, &Texture::unbind_from_unit<1>);
        Blend::alpha().bind();
        Guard<Blend> blend_guard(&Blend::alpha(), &Blend::unbind_forwarder);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), nullptr);
    EXPECT_EQ(get_i(GL_ARRAY_BUFFER_BINDING), 0);
    EXPECT_EQ(Buffer::current(UNIFORM_BUFFER), nullptr);
    EXPECT_EQ(get_i(GL_UNIFORM_BUFFER_BINDING), 0);
    for (unsigned unit: {0u, 1u}) {
        EXPECT_EQ(Texture::query_binding(unit), nullptr) << unit;
        TexUnit::get_unit(unit).activate();
        EXPECT_EQ(get_i(GL_TEXTURE_BINDING_2D), 0) << unit;
    }
    EXPECT_EQ(Blend::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_BLEND));

    // Each forwards only: what is not bound stays untouched.
    vertices.bind_to(ARRAY_BUFFER);
    first.bind_to(1);
    CallLog log;
    ORV_GL_WATCH(log, glBindBuffer);
    ORV_GL_WATCH(log, glBindTextureUnit);
    Buffer::unbind_from_type<UNIFORM_BUFFER>(&vertices);
    Texture::unbind_from_unit<0>(&first);
    Blend::unbind_forwarder(nullptr);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), &vertices);
    EXPECT_EQ(Texture::query_binding(1), &first);
}

} // namespace
} // namespace Orv::GL
