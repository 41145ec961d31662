#pragma once
// What the buffer tests share: a buffer's contents read from OpenGL, and
// fixtures that run a test with direct state access and again without it.

#include "gl_harness.h"

#include "gl/buffer.h"
#include "gl/extensions/arb_direct_state_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::GL::Testing {

using Bytes = std::vector<unsigned char>;

// The whole storage, read through GL_COPY_READ_BUFFER (which the engine
// never binds) with pointers of the test's own, so that neither records nor
// call logs see it.
Bytes contents(const Buffer &buffer);

// The name OpenGL holds at a binding query.
GLuint bound_name(GLenum binding);

// OpenGL's binding query of a buffer type.
GLenum binding_query(BufferType type);

// A GL test that expects the context to edit buffers by name or by binding,
// as the scenario's environment says.
template<bool named>
class BufferPath: public Orv::Testing::GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        ASSERT_EQ(bool(ARB_direct_state_access), named)
            << "the scenario must " << (named ? "keep" : "disable") << " GL_ARB_direct_state_access";
    }
};

using Named = BufferPath<true>;
using Bound = BufferPath<false>;

} // namespace Orv::GL::Testing

// A test run in both suites: Named.<name> and Bound.<name>; the body sees
// `named`.
#define ORV_BUFFER_TEST(suite, name)                       \
    template<bool named>                                    \
    void suite##_##name();                                  \
    using suite##Named = ::Orv::GL::Testing::Named;         \
    using suite##Bound = ::Orv::GL::Testing::Bound;         \
    TEST_F(suite##Named, name) { suite##_##name<true>(); }  \
    TEST_F(suite##Bound, name) { suite##_##name<false>(); } \
    template<bool named>                                    \
    void suite##_##name()
