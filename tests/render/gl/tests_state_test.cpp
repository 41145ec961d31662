// Depth, scissor and winding tests on the real GL; each test is a scenario
// of its own (see tests/render/extra.cmake).

#include "gl_harness.h"

#include "gl/framebuffer.h"
#include "gl/render/depth_test.h"
#include "gl/render/scissor_test.h"
#include "gl/render/winding_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>

namespace Orv::GL {
namespace {

using Testing::CallLog;
using TestsState = Testing::GLTest;

// Checks the depth, scissor and winding test objects on a live GL context. Each kind keeps a
// record of its bound object: binding that object again makes no call, binding another sets all
// state without unbinding first, and unbind with nothing bound does nothing. CallLog captures the
// calls a step makes, and glGet queries confirm the resulting state. Destroying a bound object
// unbinds it, and the unbind forwarders let unique_ptr guards restore state when an exception
// leaves a scope.
GLboolean get_bool(GLenum parameter)
{
    GLboolean value = GL_FALSE;
    ::glGetBooleanv(parameter, &value);
    return value;
}

// Reads an integer state through the float query and truncates it, which is exact for the enum
// values compared here.
GLint get_int(GLenum parameter)
{
    float value = 0;
    ::glGetFloatv(parameter, &value);
    return static_cast<GLint>(value);
}

TEST_F(TestsState, DepthBindsOnce)
{
    // Two objects with equal settings, to show that the record compares objects, not fields.
    const DepthTest greater(GREATER, false);
    const DepthTest twin(GREATER, false);
    {
        CallLog log;
        greater.bind();
        greater.bind();
        // The second bind of the same object adds nothing.
        EXPECT_EQ(log.text(), "glEnable(0xb71) glDepthFunc(0x204) glDepthMask(0)");
        EXPECT_EQ(DepthTest::current(), &greater);
        // Equal fields are no reason to skip: the record is the object.
        log.clear();
        twin.bind();
        EXPECT_EQ(log.text(), "glEnable(0xb71) glDepthFunc(0x204) glDepthMask(0)");
    }
    EXPECT_TRUE(::glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(get_int(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_EQ(get_bool(GL_DEPTH_WRITEMASK), GL_FALSE);

    // Binding another sets everything without unbinding first.
    CallLog log;
    // lequal returns one shared object, as the address check shows, and turns depth writes on.
    DepthTest::lequal().bind();
    EXPECT_EQ(log.text(), "glEnable(0xb71) glDepthFunc(0x203) glDepthMask(0x1)");
    EXPECT_EQ(&DepthTest::lequal(), &DepthTest::lequal());
}

TEST_F(TestsState, DepthUnbindLeavesWritesOn)
{
    {
        CallLog log;
        // Nothing is bound yet, so unbind makes no call.
        DepthTest::unbind();
        EXPECT_EQ(log.text(), "");
    }
    const DepthTest test(LESS, false);
    test.bind();
    CallLog log;
    // The second unbind is a no-op because current is already null; unbinding also turns depth
    // writes back on.
    DepthTest::unbind();
    DepthTest::unbind();
    EXPECT_EQ(log.text(), "glDisable(0xb71) glDepthMask(0x1)");
    EXPECT_EQ(DepthTest::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(get_bool(GL_DEPTH_WRITEMASK), GL_TRUE);
}

TEST_F(TestsState, DestroyedWhileBoundUnbinds)
{
    // A new object at the address of a destroyed bound one is not taken as
    // bound.
    alignas(DepthTest) unsigned char depth_place[sizeof(DepthTest)];
    alignas(WindingTest) unsigned char winding_place[sizeof(WindingTest)];
    alignas(ScissorTest) unsigned char scissor_place[sizeof(ScissorTest)];
    auto *depth = new (depth_place) DepthTest(GREATER, true);
    auto *winding = new (winding_place) WindingTest(CLOCKWISE);
    auto *scissor = new (scissor_place) ScissorTest(1, 2, 3, 4);
    depth->bind();
    winding->bind();
    scissor->bind();
    {
        CallLog log;
        depth->~DepthTest();
        winding->~WindingTest();
        scissor->~ScissorTest();
        // Each destructor unbinds its own state, in destruction order.
        EXPECT_EQ(log.text(), "glDisable(0xb71) glDepthMask(0x1) glDisable(0xb44) glDisable(0xc11)");
    }
    EXPECT_EQ(DepthTest::current(), nullptr);
    EXPECT_EQ(WindingTest::current(), nullptr);
    EXPECT_EQ(ScissorTest::current(), nullptr);

    CallLog log;
    // The bind must make every call, so the record was cleared rather than left pointing at this
    // address.
    depth = new (depth_place) DepthTest(NEVER, true);
    depth->bind();
    EXPECT_EQ(log.text(), "glEnable(0xb71) glDepthFunc(0x200) glDepthMask(0x1)");
    depth->~DepthTest();
}

TEST_F(TestsState, Scissor)
{
    {
        CallLog log;
        // The default box is at 0, 0 with size 1 by 1.
        const ScissorTest test;
        test.bind();
        test.bind();
        EXPECT_EQ(log.text(), "glEnable(0xc11) glScissor(0, 0, 1, 1)");
        GLint box[4] = {};
        ::glGetIntegerv(GL_SCISSOR_BOX, box);
        EXPECT_EQ(box[0], 0);
        EXPECT_EQ(box[1], 0);
        EXPECT_EQ(box[2], 1);
        EXPECT_EQ(box[3], 1);
        EXPECT_TRUE(::glIsEnabled(GL_SCISSOR_TEST));
    }
    // Destroyed while bound.
    EXPECT_FALSE(::glIsEnabled(GL_SCISSOR_TEST));

    // A negative x is passed through unchanged.
    const ScissorTest box(-2, 3, 10, 20);
    box.bind();
    GLint values[4] = {};
    ::glGetIntegerv(GL_SCISSOR_BOX, values);
    EXPECT_EQ(values[0], -2);
    EXPECT_EQ(values[1], 3);
    EXPECT_EQ(values[2], 10);
    EXPECT_EQ(values[3], 20);
    CallLog log;
    ScissorTest::unbind();
    ScissorTest::unbind();
    EXPECT_EQ(log.text(), "glDisable(0xc11)");
}

TEST_F(TestsState, Winding)
{
    const WindingTest &clockwise = WindingTest::clockwise();
    {
        CallLog log;
        clockwise.bind();
        clockwise.bind();
        EXPECT_EQ(log.text(), "glEnable(0xb44) glFrontFace(0x900)");
    }
    EXPECT_EQ(get_int(GL_FRONT_FACE), GL_CW);
    EXPECT_TRUE(::glIsEnabled(GL_CULL_FACE));
    // Binding a winding test also enables culling of back faces.
    EXPECT_EQ(get_int(GL_CULL_FACE_MODE), GL_BACK);

    // Any winding test reverses to the shared object of the other winding, whether or not it is
    // shared itself; a default one is counterclockwise.
    const WindingTest own(CLOCKWISE);
    const WindingTest fallback;
    EXPECT_EQ(fallback.get_winding(), COUNTERCLOCKWISE);
    EXPECT_EQ(&own.get_reverse(), &WindingTest::counterclockwise());
    EXPECT_EQ(&own.get_reverse().get_reverse(), &WindingTest::clockwise());
    EXPECT_EQ(&fallback.get_reverse(), &WindingTest::clockwise());
    EXPECT_EQ(&WindingTest::counterclockwise().get_reverse(), &clockwise);

    CallLog log;
    own.bind();
    WindingTest::unbind();
    WindingTest::unbind();
    EXPECT_EQ(log.text(), "glEnable(0xb44) glFrontFace(0x900) glDisable(0xb44)");
    EXPECT_FALSE(::glIsEnabled(GL_CULL_FACE));
}

// The guard that meshes, shadow maps and views build on the forwarders.
template<class T>
using Guard = std::unique_ptr<const T, void (*)(const T *)>;

TEST_F(TestsState, ForwardersUnbindWhenAnExceptionPasses)
{
    const DepthTest depth(ALWAYS, false);
    const WindingTest winding(CLOCKWISE);
    try {
        depth.bind();
        Guard<DepthTest> depth_guard(&depth, &DepthTest::unbind_forwarder);
        winding.bind();
        Guard<WindingTest> winding_guard(&winding, &WindingTest::unbind_forwarder);
        // Guards are destroyed in reverse order, so the framebuffer is restored first; if none is
        // current the pointer is null and unique_ptr calls no deleter.
        Guard<Framebuffer> framebuffer_guard(Framebuffer::current(), &Framebuffer::unbind_forwarder);
        throw std::runtime_error("drawing failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(DepthTest::current(), nullptr);
    EXPECT_EQ(WindingTest::current(), nullptr);
    EXPECT_FALSE(::glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(::glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(get_bool(GL_DEPTH_WRITEMASK), GL_TRUE);
}

} // namespace
} // namespace Orv::GL
