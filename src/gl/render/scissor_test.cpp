/*
 * Binds and unbinds the scissor rectangle through the shared current-object record; binding the
 * already bound object makes no GL call.
 */
#include "gl/render/scissor_test.h"

#include "gl/opengl.h"

namespace Orv::GL {

void ScissorTest::bind() const
{
    if (!set_current(this))
        return;
    ::glEnable(GL_SCISSOR_TEST);
    ::glScissor(left, bottom, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

void ScissorTest::unbind()
{
    if (!set_current(nullptr))
        return;
    ::glDisable(GL_SCISSOR_TEST);
}

} // namespace Orv::GL
