/*
 * Owns one GL renderbuffer name and gives it storage. The constructor requires framebuffer objects
 * and creates the name by direct state access where that is present. Both storage calls resolve
 * the format through storage_format, record the size, then either address the renderbuffer by name
 * or bind it for the call with BindRestore. bind and unbind touch GL only when the class-wide
 * current record changes.
 */
#include "gl/renderbuffer.h"

#include "gl/bind_restore.h"
#include "gl/calls.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/ext_framebuffer_multisample.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/extensions/oes_required_internalformat.h"
#include "gl/require.h"

#include <stdexcept>

namespace Orv::GL {

Renderbuffer::Renderbuffer()
{
    // A function-local static: once the requirement is met it is never checked again; while it is
    // unmet, each construction throws.
    static const Require fbo(EXT_framebuffer_object);
    if (ARB_direct_state_access)
        glCreateRenderbuffers(1, &id);
    else
        glGenRenderbuffers(1, &id);
}

Renderbuffer::~Renderbuffer()
{
    glDeleteRenderbuffers(1, &id);
    // Bindable's destructor then empties the record and binds 0.
}

PixelFormat Renderbuffer::storage_format(PixelFormat fmt)
{
    // A component size of 0 marks an unsized format.
    if (!get_component_size(fmt) && OES_required_internalformat)
        fmt = get_sized_pixelformat(fmt);
    require_pixelformat(fmt);
    return fmt;
}

void Renderbuffer::storage(PixelFormat fmt, unsigned w, unsigned h)
{
    fmt = storage_format(fmt);
    // The size is recorded before the GL call is made.
    width = w;
    height = h;
    if (ARB_direct_state_access) {
        glNamedRenderbufferStorage(id, fmt, w, h);
    } else {
        // Binds this renderbuffer for the call; the one bound before, or none, is bound again when
        // restore goes out of scope.
        BindRestore<Renderbuffer> restore(this);
        glRenderbufferStorage(GL_RENDERBUFFER, fmt, w, h);
    }
}

unsigned Renderbuffer::get_max_samples()
{
    // Queried once per process; without the extension it is 0.
    static const unsigned max_samples = EXT_framebuffer_multisample ? get_i(GL_MAX_SAMPLES) : 0;
    return max_samples;
}

void Renderbuffer::storage_multisample(unsigned samples, PixelFormat fmt, unsigned w, unsigned h)
{
    // Zero samples allocate plain storage.
    if (!samples)
        return storage(fmt, w, h);
    static const Require multisample(EXT_framebuffer_multisample);
    // Checked before the size is recorded, so a throw leaves width and height as they were.
    if (samples > get_max_samples())
        throw std::out_of_range("Renderbuffer::storage_multisample");
    fmt = storage_format(fmt);
    width = w;
    height = h;
    if (ARB_direct_state_access) {
        glNamedRenderbufferStorageMultisample(id, samples, fmt, w, h);
    } else {
        BindRestore<Renderbuffer> restore(this);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, fmt, w, h);
    }
}

void Renderbuffer::bind() const
{
    // False when this renderbuffer is already current, so no GL call is made.
    if (set_current(this))
        glBindRenderbuffer(GL_RENDERBUFFER, id);
}

void Renderbuffer::unbind()
{
    if (set_current(nullptr))
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

} // namespace Orv::GL
