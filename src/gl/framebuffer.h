#pragma once
// A render destination: a GL framebuffer object, or the window's own
// (system) framebuffer.
//
// Records which renderbuffer or texture level sits at each attachment
// point, one record per point in the order of first use, and pushes them to
// GL with the matching draw- and read-buffer lists (colour points 0 to 3,
// in record order). With GL_ARB_direct_state_access every change goes by
// name at once; otherwise a change to a framebuffer that is not bound waits
// as a dirty bit and the next bind pushes all of them in one walk.
//
// The size comes from the first attached record; the viewport follows it as
// long as it covers the whole framebuffer. Binding goes through a
// class-wide record (empty at start, which means the system framebuffer,
// as GL starts with it), so binding the bound framebuffer makes no GL call;
// clear, check_status and blits leave the same framebuffer bound as before.
//
// Owns its GL name; attached objects are not owned and must stay alive
// while attached. Destroying the bound framebuffer binds the system one.
// GL thread only.

#include "gl/bindable.h"
#include "gl/opengl.h"

#include <vector>

namespace Orv {
class LexicalConverter;
}

namespace Orv::GL {

class Renderbuffer;
class Texture;
class Texture2D;
class Texture3D;
class TextureCube;
enum TextureCubeFace: GLenum;

// A completeness status as GL gives it. Written as text: the named
// statuses by name ("missing attachment"), others, GL_FRAMEBUFFER_COMPLETE
// included, as "%#x".
enum FramebufferStatus: GLenum {};

void operator<<(LexicalConverter &c, FramebufferStatus status);

class Framebuffer: public Bindable<Framebuffer> {
public:
    struct Attachment {
        explicit Attachment(GLenum point) : point(point) {}

        void set(Renderbuffer &renderbuffer);
        void set(Texture &texture, int level, int layer);
        // Nothing attached; the other fields no longer count.
        void clear() { type = 0; }

        GLenum point;
        // 0, GL_RENDERBUFFER or the texture's target.
        GLenum type = 0;
        Renderbuffer *renderbuffer = nullptr;
        Texture *texture = nullptr;
        int level = 0;
        // The layer of a 3D or array texture, the face index of a cube.
        int layer = 0;
    };

    struct Viewport {
        int left = 0;
        int bottom = 0;
        int width = 0;
        int height = 0;
    };

    // Requires GL_EXT_framebuffer_object.
    Framebuffer();
    // The system framebuffer only: std::invalid_argument "System
    // framebuffer must have id 0" for another id. Reads the viewport.
    explicit Framebuffer(unsigned id);
    ~Framebuffer();
    Framebuffer(const Framebuffer &) = delete;
    Framebuffer &operator=(const Framebuffer &) = delete;

    // The window's framebuffer, made on first use and kept until exit.
    static Framebuffer &system();
    // The bound framebuffer; the system one when none was bound. Never null.
    static Framebuffer *current();

    // Every attach and detach throws invalid_operation "Framebuffer::attach"
    // ("Framebuffer::detach") on the system framebuffer, and when the point
    // would be a 33rd record; nothing changes then. Errors of the texture's
    // allocate come when the record is pushed (at once, or at the next bind
    // on the classic path); the record keeps the new attachment.
    void attach(GLenum point, Renderbuffer &renderbuffer);
    void attach(GLenum point, Texture2D &texture, int level);
    // One layer of a 3D texture or of a texture array.
    void attach(GLenum point, Texture3D &texture, int layer, int level);
    // One face; std::invalid_argument "TextureCube::get_face_index" for a
    // value that is no face, after the point's record has been found or
    // appended (a new one stays empty).
    void attach(GLenum point, TextureCube &texture, TextureCubeFace face, int level);
    void detach(GLenum point);
    // The point's record, appended empty when there is none (refused as an
    // attach is).
    unsigned get_attachment_index(GLenum point);
    const std::vector<Attachment> &get_attachments() const { return attachments; }

    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    const Viewport &get_viewport() const { return viewport; }
    // Stores the viewport; glViewport at once when bound.
    void set_viewport(int left, int bottom, unsigned width, unsigned height);
    // The whole framebuffer.
    void reset_viewport();

    // glBindFramebuffer, the pending records, then glViewport when the size
    // is not 0 × 0; nothing when bound already. When a pending push throws,
    // the framebuffer stays bound with its changes still pending.
    void bind() const;
    // Binds the system framebuffer.
    static void unbind();
    // unbind in the shape of a scope guard's callback; the pointer is
    // ignored.
    static void unbind_forwarder(const Framebuffer *);

    // glClear with the framebuffer bound for the call.
    void clear(GLbitfield mask);
    FramebufferStatus check_status() const;
    // framebuffer_incomplete with the status's text unless complete.
    void require_complete() const;

    // Blits from src (read) into this framebuffer (draw); they require
    // GL_EXT_framebuffer_blit. The whole of src onto the whole of this,
    // GL_LINEAR when filter is set, else GL_NEAREST.
    void blit_from(const Framebuffer &src, GLbitfield mask, bool filter);
    // A region copied without scaling, GL_NEAREST.
    void blit_from(const Framebuffer &src, int src_x, int src_y, unsigned width, unsigned height, int dst_x,
                   int dst_y, GLbitfield mask);
    // Rectangles by their corners.
    void blit_from(const Framebuffer &src, int src_x0, int src_y0, int src_x1, int src_y1, int dst_x0,
                   int dst_y0, int dst_x1, int dst_y1, GLbitfield mask, bool filter);

    GLuint get_id() const { return id; }

private:
    class BlitScope;

    // The record for the point, appended when new; operation names the
    // refusal.
    unsigned find_or_append(GLenum point, const char *operation);
    // Pushes the records of the mask (with the buffer lists), or keeps them
    // pending while another framebuffer is bound on the classic path.
    void update_attachments(unsigned mask) const;
    void update_size();
    // The step of the destructor: the system framebuffer is bound in place
    // of this one when this one is bound.
    void bind_system() const;

    GLuint id = 0;
    std::vector<Attachment> attachments;
    unsigned width = 0;
    unsigned height = 0;
    Viewport viewport;
    mutable unsigned dirty = 0;
};

} // namespace Orv::GL
