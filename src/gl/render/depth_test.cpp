/*
 * Applies a DepthTest's compare function and write mask to GL, with set_current deciding whether
 * any call is needed; unbind returns to no test with writes on.
 */
#include "gl/render/depth_test.h"

#include "gl/opengl.h"

namespace Orv::GL {

void DepthTest::bind() const
{
    if (!set_current(this))
        return;
    ::glEnable(GL_DEPTH_TEST);
    ::glDepthFunc(compare);
    ::glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void DepthTest::unbind()
{
    if (!set_current(nullptr))
        return;
    ::glDisable(GL_DEPTH_TEST);
    ::glDepthMask(GL_TRUE);
}

void DepthTest::unbind_forwarder(const DepthTest *)
{
    unbind();
}

const DepthTest &DepthTest::lequal()
{
    static const DepthTest test(LEQUAL, true);
    return test;
}

} // namespace Orv::GL
