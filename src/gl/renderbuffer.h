#pragma once
// Image storage, single- or multisampled, that a framebuffer can draw into
// but that cannot be sampled.
//
// Owns one GL renderbuffer name, made at construction and deleted by the
// destructor. Storage edits go by name with GL_ARB_direct_state_access;
// otherwise the renderbuffer is bound for the call and the one bound before
// (or none) is bound again afterwards. Binding goes through the class-wide
// record, so binding the bound renderbuffer makes no GL call. GL thread
// only.

#include "gl/bindable.h"
#include "gl/opengl.h"
#include "gl/pixel_format.h"

namespace Orv::GL {

class Renderbuffer: public Bindable<Renderbuffer> {
public:
    // Requires GL_EXT_framebuffer_object.
    Renderbuffer();
    ~Renderbuffer();
    Renderbuffer(const Renderbuffer &) = delete;
    Renderbuffer &operator=(const Renderbuffer &) = delete;

    // An unsized format becomes its default sized one when
    // GL_OES_required_internalformat is there; the format's extension is
    // required (unsupported_extension). Replaces earlier storage.
    void storage(PixelFormat fmt, unsigned width, unsigned height);
    // 0 samples is storage(); more requires GL_EXT_framebuffer_multisample
    // and throws std::out_of_range "Renderbuffer::storage_multisample" above
    // get_max_samples, with the recorded size unchanged.
    void storage_multisample(unsigned samples, PixelFormat fmt, unsigned width, unsigned height);
    // GL_MAX_SAMPLES, asked once; 0 without GL_EXT_framebuffer_multisample.
    static unsigned get_max_samples();

    GLuint get_id() const { return id; }
    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }

    void bind() const;
    // Binds 0 when a renderbuffer is bound; nothing otherwise.
    static void unbind();

private:
    static PixelFormat storage_format(PixelFormat fmt);

    GLuint id = 0;
    unsigned width = 0;
    unsigned height = 0;
};

} // namespace Orv::GL
