/*
 * Implements the read-backs. A guard object saves the draw and read framebuffer bindings, binds a
 * framebuffer to both targets, and restores each binding on destruction; with_bound and
 * attachment_parameter use it. renderbuffer_parameter saves and restores the renderbuffer binding
 * around its query in the same way.
 */
#include "framebuffer_support.h"

#include "gl/calls.h"
#include "gl/extensions/ext_framebuffer_object.h"

namespace Orv::Testing {

// The two bindings are saved separately, because binding GL_FRAMEBUFFER replaces both of them.
Detail::FramebufferBindings::FramebufferBindings(const GL::Framebuffer &fb)
    : draw(GL::get_i(GL_DRAW_FRAMEBUFFER_BINDING)), read(GL::get_i(GL_READ_FRAMEBUFFER_BINDING))
{
    GL::glBindFramebuffer(GL_FRAMEBUFFER, fb.get_id());
}

Detail::FramebufferBindings::~FramebufferBindings()
{
    // Each target is restored on its own, so a draw binding that differed from the read binding
    // comes back as it was.
    GL::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
    GL::glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
}

int attachment_parameter(const GL::Framebuffer &fb, GLenum point, GLenum name)
{
    // If the query sets nothing, the result stays -1.
    GLint value = -1;
    with_bound(fb, [&] { GL::glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, point, name, &value); });
    return value;
}

int renderbuffer_parameter(GLuint renderbuffer, GLenum name)
{
    // The query reads from the bound renderbuffer, so the previous binding is saved and put back
    // afterwards.
    const GLint previous = GL::get_i(GL_RENDERBUFFER_BINDING);
    GL::glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    GLint value = -1;
    GL::glGetRenderbufferParameteriv(GL_RENDERBUFFER, name, &value);
    GL::glBindRenderbuffer(GL_RENDERBUFFER, previous);
    return value;
}

} // namespace Orv::Testing
