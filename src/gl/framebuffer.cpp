/*
 * Keeps each framebuffer's attachment records and its GL object in step, and tracks which
 * framebuffer the class-wide binding record names. Every attach and detach takes the same path:
 * find_or_append picks the record, set or clear fills it, update_attachments pushes it or marks
 * its bit in dirty, and update_size takes the new size. bind and the classic-path blit flush the
 * dirty bits. Since update_attachments checks current() to decide whether it may push, the record
 * must name a framebuffer before that framebuffer's pending pushes run.
 */
#include "gl/framebuffer.h"

#include "gl/bind_restore.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_draw_buffers.h"
#include "gl/extensions/ext_framebuffer_blit.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/extensions/ext_texture_array.h"
#include "gl/extensions/orv_buffer_control.h"
#include "gl/renderbuffer.h"
#include "gl/require.h"
#include "gl/texture2d.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"
#include "strings/format.h"
#include "strings/lexical.h"

#include <stdexcept>

namespace Orv::GL {

namespace {

// The dirty mask has one bit per record.
constexpr std::size_t max_records = 32;

// Set by system(), so the destructor can recognise the system framebuffer by its address.
const Framebuffer *system_instance = nullptr;

// Any status not named here, GL_FRAMEBUFFER_COMPLETE included, gives null, and the caller then
// writes hex.
const char *status_text(GLenum status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
        return "incomplete attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        return "missing attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        return "mismatched attachment dimensions";
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        return "mismatched attachment formats";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER:
        return "missing draw buffer attachment";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER:
        return "missing read buffer attachment";
    case GL_FRAMEBUFFER_UNSUPPORTED:
        return "unsupported";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE:
        return "mismatched attachment sample counts";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_TARGETS:
        return "mismatched attachment layering";
    case GL_FRAMEBUFFER_INCOMPLETE_LAYER_COUNT_ARB:
        return "mismatched attachment layer counts";
    default:
        return nullptr;
    }
}

// A side of a level, at least 1; a level no texture can have (the push
// refuses it) gives 1 too.
unsigned level_side(unsigned side, int level)
{
    // A negative level cast to unsigned becomes a shift of 32 or more, which the check turns into
    // 1. For example, side 300 at level 3 gives 37, side 4 at level 3 gives 0 and so 1, and level
    // -1 gives 1.
    const unsigned shift = level;
    return shift < 32 && side >> shift ? side >> shift : 1;
}

void set_gl_viewport(const Framebuffer::Viewport &v)
{
    glViewport(v.left, v.bottom, v.width, v.height);
}

} // namespace

void operator<<(LexicalConverter &c, FramebufferStatus status)
{
    if (const char *text = status_text(status))
        c.result(text);
    else
        c.result(format("%#x", static_cast<unsigned>(status)));
}

framebuffer_incomplete::framebuffer_incomplete(FramebufferStatus status)
    : runtime_error(lexical_cast(status))
{
}

void Framebuffer::Attachment::set(Renderbuffer &rb)
{
    type = GL_RENDERBUFFER;
    renderbuffer = &rb;
    texture = nullptr;
    level = 0;
    layer = 0;
}

void Framebuffer::Attachment::set(Texture &tex, int lvl, int lyr)
{
    type = tex.get_target();
    renderbuffer = nullptr;
    texture = &tex;
    level = lvl;
    layer = lyr;
}

Framebuffer::Framebuffer()
{
    // This is a function-local static, so the first framebuffer built checks the requirement once
    // per run; if that check throws, the next construction tries again.
    static const Require fbo(EXT_framebuffer_object);
    if (ARB_direct_state_access)
        glCreateFramebuffers(1, &id);
    else
        glGenFramebuffers(1, &id);
}

Framebuffer::Framebuffer(unsigned fb_id)
{
    if (fb_id)
        throw std::invalid_argument("System framebuffer must have id 0");
    GLint v[4];
    // The id stays 0 and the size comes from the current viewport, so the viewport covers the
    // framebuffer from the start, as update_size's reset rule expects.
    glGetIntegerv(GL_VIEWPORT, v);
    viewport = {v[0], v[1], v[2], v[3]};
    width = v[2];
    height = v[3];
}

Framebuffer::~Framebuffer()
{
    if (this == system_instance) {
        // Destroyed at exit, when no context may be left to call.
        set_current(nullptr);
        system_instance = nullptr;
        return;
    }
    if (id)
        glDeleteFramebuffers(1, &id);
    // Deleting a bound framebuffer makes GL bind 0, but the class-wide record would still name
    // this object. bind_system sets the record back to the system framebuffer.
    bind_system();
}

Framebuffer &Framebuffer::system()
{
    static Framebuffer fb(0u);
    system_instance = &fb;
    return fb;
}

Framebuffer *Framebuffer::current()
{
    // An empty record means nothing was bound yet, which GL treats as the system framebuffer, so
    // the record is filled in and the result is never null.
    if (!Bindable::current())
        set_current(&system());
    return const_cast<Framebuffer *>(Bindable::current());
}

void Framebuffer::bind_system() const
{
    if (Bindable::current() == this)
        unbind();
}

unsigned Framebuffer::find_or_append(GLenum point, const char *operation)
{
    // Only the system framebuffer has id 0, so every attach or detach on it is refused before any
    // record is added.
    if (!id)
        throw invalid_operation(operation);
    for (unsigned i = 0; i < attachments.size(); ++i)
        if (attachments[i].point == point)
            return i;
    // Each index must fit one bit of the unsigned dirty mask, so records 0 to 31 map to 1u << 0 up
    // to 1u << 31.
    if (attachments.size() >= max_records)
        throw invalid_operation(operation);
    attachments.emplace_back(point);
    return attachments.size() - 1;
}

unsigned Framebuffer::get_attachment_index(GLenum point)
{
    return find_or_append(point, "Framebuffer::attach");
}

void Framebuffer::attach(GLenum point, Renderbuffer &renderbuffer)
{
    // The push comes before the size. If the push throws, update_size does not run, and the old
    // size stays while the record keeps the attachment.
    const unsigned i = find_or_append(point, "Framebuffer::attach");
    attachments[i].set(renderbuffer);
    update_attachments(1u << i);
    update_size();
}

void Framebuffer::attach(GLenum point, Texture2D &texture, int level)
{
    const unsigned i = find_or_append(point, "Framebuffer::attach");
    attachments[i].set(texture, level, 0);
    update_attachments(1u << i);
    update_size();
}

void Framebuffer::attach(GLenum point, Texture3D &texture, int layer, int level)
{
    const unsigned i = find_or_append(point, "Framebuffer::attach");
    attachments[i].set(texture, level, layer);
    update_attachments(1u << i);
    update_size();
}

void Framebuffer::attach(GLenum point, TextureCube &texture, TextureCubeFace face, int level)
{
    const unsigned i = find_or_append(point, "Framebuffer::attach");
    attachments[i].set(texture, level, TextureCube::get_face_index(face));
    update_attachments(1u << i);
    update_size();
}

void Framebuffer::detach(GLenum point)
{
    const unsigned i = find_or_append(point, "Framebuffer::detach");
    // clear only zeroes the type. The push then sends renderbuffer 0, and update_size skips the
    // record, so the size comes from another filled record or stays as it was.
    attachments[i].clear();
    update_attachments(1u << i);
    update_size();
}

void Framebuffer::update_attachments(unsigned mask) const
{
    const bool dsa = bool(ARB_direct_state_access);
    // With DSA, calls go by name whether the framebuffer is bound or not. Classic calls act on the
    // bound GL_FRAMEBUFFER, so an unbound framebuffer only collects bits for its next bind or
    // classic blit.
    if (!dsa && current() != this) {
        dirty |= mask;
        return;
    }

    GLenum draw_buffers[max_records];
    GLsizei n_draw = 0;
    for (unsigned i = 0; i < attachments.size(); ++i) {
        const Attachment &a = attachments[i];
        // Only masked records are sent to GL, but the buffer lists are rebuilt from every record,
        // because glDrawBuffers replaces the whole list.
        if (mask & (1u << i)) {
            switch (a.type) {
            case GL_TEXTURE_2D: {
                auto &texture = static_cast<Texture2D &>(*a.texture);
                // The level is allocated at push time, so allocation errors come from attach or
                // from the next bind.
                texture.allocate(a.level);
                if (dsa)
                    glNamedFramebufferTexture(id, a.point, texture.get_id(), a.level);
                else
                    glFramebufferTexture2D(GL_FRAMEBUFFER, a.point, GL_TEXTURE_2D, texture.get_id(), a.level);
                break;
            }
            case GL_TEXTURE_CUBE_MAP: {
                auto &texture = static_cast<TextureCube &>(*a.texture);
                texture.allocate(a.level);
                if (dsa)
                    glNamedFramebufferTextureLayer(id, a.point, texture.get_id(), a.level, a.layer);
                else
                    glFramebufferTexture2D(GL_FRAMEBUFFER, a.point, TextureCube::enumerate_faces(a.layer),
                                           texture.get_id(), a.level);
                break;
            }
            case GL_RENDERBUFFER:
                if (dsa)
                    glNamedFramebufferRenderbuffer(id, a.point, GL_RENDERBUFFER, a.renderbuffer->get_id());
                else
                    glFramebufferRenderbuffer(GL_FRAMEBUFFER, a.point, GL_RENDERBUFFER, a.renderbuffer->get_id());
                break;
            case 0:
                // Renderbuffer 0 detaches; the target must still be
                // GL_RENDERBUFFER, or GL refuses the call.
                if (dsa)
                    glNamedFramebufferRenderbuffer(id, a.point, GL_RENDERBUFFER, 0);
                else
                    glFramebufferRenderbuffer(GL_FRAMEBUFFER, a.point, GL_RENDERBUFFER, 0);
                break;
            default: {
                // A 3D texture or one of the layered kinds built on it.
                auto &texture = static_cast<Texture3D &>(*a.texture);
                texture.allocate(a.level);
                if (dsa)
                    glNamedFramebufferTextureLayer(id, a.point, texture.get_id(), a.level, a.layer);
                else if (a.type == GL_TEXTURE_3D)
                    glFramebufferTexture3D(GL_FRAMEBUFFER, a.point, GL_TEXTURE_3D, texture.get_id(), a.level,
                                           a.layer);
                else
                    glFramebufferTextureLayer(GL_FRAMEBUFFER, a.point, texture.get_id(), a.level, a.layer);
                break;
            }
            }
        }
        // For example, records DEPTH, COLOR1, COLOR0 give the list {COLOR1, COLOR0} in record
        // order, with n_draw 2. Colour points above 3 never join, so 32 slots always suffice.
        if (a.point >= GL_COLOR_ATTACHMENT0 && a.point <= GL_COLOR_ATTACHMENT3)
            draw_buffers[n_draw++] = a.point;
    }

    if (n_draw >= 2) {
        static const Require mrt(ARB_draw_buffers);
    }
    // This is the first listed colour point, or GL_NONE when there is none, as for a depth-only
    // framebuffer.
    const GLenum read_buffer = n_draw ? draw_buffers[0] : GL_NONE;
    if (dsa) {
        glNamedFramebufferDrawBuffers(id, n_draw, draw_buffers);
        glNamedFramebufferReadBuffer(id, read_buffer);
        return;
    }
    // Without ARB_draw_buffers only one draw buffer can be set, so glDrawBuffer gets the same
    // buffer as the read side.
    if (ARB_draw_buffers)
        glDrawBuffers(n_draw, draw_buffers);
    else if (ORV_buffer_control)
        glDrawBuffer(read_buffer);
    if (ORV_buffer_control)
        glReadBuffer(read_buffer);
}

void Framebuffer::update_size()
{
    // This is taken before the size changes. A viewport (0, 0, 256, 256) on a 256 × 256
    // framebuffer counts as covering and becomes (0, 0, 512, 512) after a 512 × 512 attachment. A
    // viewport set to only a part stays.
    const bool covering = !viewport.left && !viewport.bottom && viewport.width == static_cast<int>(width) &&
                          viewport.height == static_cast<int>(height);
    // The first record with something attached decides the size, and break ends the walk there.
    // For example, records [empty, 2D 1024 × 512 at level 1] give 512 × 256.
    for (const Attachment &a: attachments) {
        if (a.type == GL_TEXTURE_2D) {
            const auto *texture = static_cast<const Texture2D *>(a.texture);
            width = level_side(texture->get_width(), a.level);
            height = level_side(texture->get_height(), a.level);
        } else if (a.type == GL_TEXTURE_CUBE_MAP) {
            width = height = level_side(static_cast<const TextureCube *>(a.texture)->get_size(), a.level);
        } else if (a.type == GL_RENDERBUFFER) {
            width = a.renderbuffer->get_width();
            height = a.renderbuffer->get_height();
        } else if (a.type) {
            const auto *texture = static_cast<const Texture3D *>(a.texture);
            width = level_side(texture->get_width(), a.level);
            height = level_side(texture->get_height(), a.level);
        } else {
            continue;
        }
        break;
    }
    if (covering)
        reset_viewport();
}

void Framebuffer::set_viewport(int left, int bottom, unsigned w, unsigned h)
{
    viewport = {left, bottom, static_cast<int>(w), static_cast<int>(h)};
    if (current() == this)
        set_gl_viewport(viewport);
}

void Framebuffer::reset_viewport()
{
    set_viewport(0, 0, width, height);
}

void Framebuffer::bind() const
{
    if (current() == this)
        return;
    // The record is set before the pending push, because update_attachments pushes only when
    // current() is this one. Set afterwards, the bits would stay pending.
    set_current(this);
    glBindFramebuffer(GL_FRAMEBUFFER, id);
    // dirty is cleared only after the push returns, so a throw leaves the bits for the next bind.
    if (dirty) {
        update_attachments(dirty);
        dirty = 0;
    }
    // A framebuffer with nothing attached is 0 × 0 and keeps the GL viewport of the one bound
    // before.
    if (width && height)
        set_gl_viewport(viewport);
}

void Framebuffer::unbind()
{
    system().bind();
}

void Framebuffer::unbind_forwarder(const Framebuffer *)
{
    unbind();
}

void Framebuffer::clear(GLbitfield mask)
{
    // glClear acts on the bound framebuffer, and binding this one also pushes its pending records
    // first.
    BindRestore<Framebuffer> restore(this);
    glClear(mask);
}

FramebufferStatus Framebuffer::check_status() const
{
    if (ARB_direct_state_access)
        return FramebufferStatus(glCheckNamedFramebufferStatus(id, GL_FRAMEBUFFER));
    // Binding pushes any pending records first, so the status covers every change.
    BindRestore<Framebuffer> restore(this);
    return FramebufferStatus(glCheckFramebufferStatus(GL_FRAMEBUFFER));
}

void Framebuffer::require_complete() const
{
    const FramebufferStatus status = check_status();
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw framebuffer_incomplete(status);
}

void Framebuffer::blit_from(const Framebuffer &src, GLbitfield mask, bool filter)
{
    blit_from(src, 0, 0, src.width, src.height, 0, 0, width, height, mask, filter);
}

void Framebuffer::blit_from(const Framebuffer &src, int src_x, int src_y, unsigned w, unsigned h, int dst_x,
                            int dst_y, GLbitfield mask)
{
    // Corners are origin plus size: src_x 10 with w 20 gives x0 10 and x1 30. The size is
    // converted to int so the sum stays signed.
    const int wi = static_cast<int>(w);
    const int hi = static_cast<int>(h);
    blit_from(src, src_x, src_y, src_x + wi, src_y + hi, dst_x, dst_y, dst_x + wi, dst_y + hi, mask, false);
}

// Binds p for both drawing and reading when the scope ends, also through
// an exception, and makes it the current one again.
class Framebuffer::BlitScope {
public:
    explicit BlitScope(const Framebuffer *p) : previous(p) {}
    ~BlitScope()
    {
        set_current(previous);
        // GL_FRAMEBUFFER sets both targets, which merges the separate draw and read bindings the
        // blit made.
        glBindFramebuffer(GL_FRAMEBUFFER, previous->id);
    }
    BlitScope(const BlitScope &) = delete;
    BlitScope &operator=(const BlitScope &) = delete;

private:
    const Framebuffer *previous;
};

void Framebuffer::blit_from(const Framebuffer &src, int src_x0, int src_y0, int src_x1, int src_y1, int dst_x0,
                            int dst_y0, int dst_x1, int dst_y1, GLbitfield mask, bool filter)
{
    static const Require blit(EXT_framebuffer_blit);
    const GLenum gl_filter = filter ? GL_LINEAR : GL_NEAREST;
    if (ARB_direct_state_access) {
        glBlitNamedFramebuffer(src.id, id, src_x0, src_y0, src_x1, src_y1, dst_x0, dst_y0, dst_x1, dst_y1, mask,
                               gl_filter);
        return;
    }

    // Both framebuffers' pending records go out first, each bound for
    // drawing and reading, so that no read buffer lands on another one.
    const Framebuffer *p = current();
    BlitScope restore(p);
    // draw and read track what GL has on each target; both start as the bound framebuffer.
    const Framebuffer *draw = p;
    const Framebuffer *read = p;
    // The source goes first and this one second. If only src is dirty, only the draw target moves
    // to this one. If both are dirty, this one ends up on both targets and only the read target
    // moves. If neither is dirty and this one is bound, only the read target changes.
    for (const Framebuffer *fb: {&src, static_cast<const Framebuffer *>(this)})
        if (fb->dirty) {
            set_current(fb);
            glBindFramebuffer(GL_FRAMEBUFFER, fb->id);
            draw = read = fb;
            fb->update_attachments(fb->dirty);
            fb->dirty = 0;
        }
    if (draw != this) {
        set_current(this);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, id);
    }
    if (read != &src)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src.id);
    glBlitFramebuffer(src_x0, src_y0, src_x1, src_y1, dst_x0, dst_y0, dst_x1, dst_y1, mask, gl_filter);
}

} // namespace Orv::GL
