#pragma once
// Off-screen render targets: a framebuffer of its own with one texture per
// output (or one multisampled renderbuffer per output), all of one size,
// complete from construction on.
//
// A RenderOutput is one byte: bits 7-4 the slot (0 to 11 colour, attached
// at GL_COLOR_ATTACHMENT0 + slot; 12 to 15 the depth output), bits 3-2 the
// size class (colour: base format, 8 bits, 16-bit float, 32-bit float;
// depth: unsized, 16, 24, 32 bits), bits 1-0 the component count minus 1.
// A RenderTargetFormat lists up to seven of them, written as a comma list:
//
//     (RENDER_COLOR, RGB16F), RENDER_DEPTH
//
// where a pixel format re-encodes the output before it.
//
// A target owns its textures or renderbuffers and its framebuffer; its
// size, sample count and format never change. GL thread only.

#include "gl/framebuffer.h"
#include "gl/pixel_format.h"
#include "gl/texture_filter.h"

#include <memory>
#include <vector>

namespace Orv {
class LexicalConverter;
}

namespace Orv::GL {

class Renderbuffer;
class Texture2D;

enum RenderOutput: unsigned char {
    // Slot 0, base format, four components.
    RENDER_COLOR = 0x03,
    // The depth slot, 32 bits.
    RENDER_DEPTH = 0xCC,
};

// The byte's value as a number.
void operator<<(LexicalConverter &c, RenderOutput output);

// The storage format of an output: depth class k > 0 has k + 1 bytes (the
// widest is DEPTH_COMPONENT32F with GL_ARB_depth_buffer_float, else
// DEPTH_COMPONENT32); colour class 3 has 4-byte components.
PixelFormat get_output_pixelformat(RenderOutput output);

class RenderTargetFormat {
public:
    RenderTargetFormat() = default;
    RenderTargetFormat(RenderOutput output);

    // A copy with the output appended; invalid_operation
    // "RenderTargetFormat::operator," for an eighth one.
    RenderTargetFormat operator,(RenderOutput output) const;
    // A copy whose last output is re-encoded for the format:
    // invalid_operation "RenderTargetFormat::operator," on an empty format;
    // std::invalid_argument "RenderTargetformat::operator," for a format
    // other than depth on a depth output, or other than red, RG, RGB or RGBA
    // (sized or not) on a colour output.
    RenderTargetFormat operator,(PixelFormat fmt) const;

    unsigned size() const { return count; }
    bool empty() const { return !count; }
    const RenderOutput *begin() const { return outputs; }
    const RenderOutput *end() const { return outputs + count; }
    RenderOutput operator[](unsigned i) const { return outputs[i]; }

    // The position of the first output of the same slot, or -1.
    int index(RenderOutput output) const;

private:
    unsigned char count = 0;
    RenderOutput outputs[7] = {};
};

inline RenderTargetFormat operator,(RenderOutput a, RenderOutput b)
{
    return (RenderTargetFormat(a), b);
}

inline RenderTargetFormat operator,(RenderOutput output, PixelFormat fmt)
{
    return (RenderTargetFormat(output), fmt);
}

class RenderTarget {
public:
    // Textures of one level, NEAREST and CLAMP_TO_EDGE, attached at level 0;
    // with samples, multisampled renderbuffers instead. A framebuffer that
    // is not complete throws framebuffer_incomplete; storage errors pass
    // through (unsupported_extension, std::out_of_range
    // "Renderbuffer::storage_multisample" above the sample limit). What a
    // failed constructor made is released.
    RenderTarget(unsigned width, unsigned height, const RenderTargetFormat &format);
    RenderTarget(unsigned width, unsigned height, unsigned samples, const RenderTargetFormat &format);
    ~RenderTarget();
    RenderTarget(const RenderTarget &) = delete;
    RenderTarget &operator=(const RenderTarget &) = delete;

    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    unsigned get_samples() const { return samples; }
    const RenderTargetFormat &get_format() const { return format; }
    Framebuffer &get_framebuffer() { return framebuffer; }
    const Framebuffer &get_framebuffer() const { return framebuffer; }

    // Texture::set_filter on every output; nothing when multisampled.
    void set_texture_filter(TextureFilter filter);

    // std::out_of_range "RenderTarget::get_target_texture" beyond the
    // outputs, then invalid_operation "RenderTarget::get_target_texture"
    // when multisampled.
    Texture2D &get_target_texture(unsigned index);
    const Texture2D &get_target_texture(unsigned index) const;
    // The output of o's slot; key_error with o when there is none.
    Texture2D &get_target_texture(RenderOutput output);
    const Texture2D &get_target_texture(RenderOutput output) const;

    // The whole of src onto the whole of this target, colour and depth,
    // GL_NEAREST: resolves a multisampled target.
    void blit_from(const RenderTarget &src);

private:
    unsigned width;
    unsigned height;
    unsigned samples;
    RenderTargetFormat format;
    // Declared first, so that it goes after the buffers.
    Framebuffer framebuffer;
    std::vector<std::unique_ptr<Texture2D>> textures;
    std::vector<std::unique_ptr<Renderbuffer>> renderbuffers;
};

} // namespace Orv::GL
