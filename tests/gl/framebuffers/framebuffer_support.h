#pragma once
// Read-backs of what GL holds for framebuffers and renderbuffers, made
// behind the engine's back: each binds the object directly, asks, and binds
// again what was bound before.

#include "gl/framebuffer.h"

namespace Orv::Testing {

// Runs f with the framebuffer bound for drawing and reading.
template<class F>
void with_bound(const GL::Framebuffer &fb, F &&f);

int attachment_parameter(const GL::Framebuffer &fb, GLenum point, GLenum name);
// A parameter of a renderbuffer's storage, by its GL name.
int renderbuffer_parameter(GLuint renderbuffer, GLenum name);

namespace Detail {
struct FramebufferBindings {
    explicit FramebufferBindings(const GL::Framebuffer &fb);
    ~FramebufferBindings();
    FramebufferBindings(const FramebufferBindings &) = delete;
    FramebufferBindings &operator=(const FramebufferBindings &) = delete;

    int draw, read;
};
} // namespace Detail

template<class F>
void with_bound(const GL::Framebuffer &fb, F &&f)
{
    Detail::FramebufferBindings bindings(fb);
    f();
}

} // namespace Orv::Testing
