/*
 * Encodes render outputs as single bytes, builds target formats from comma lists, and makes a
 * render target's attachments from a format. A format is built left to right: each RenderOutput
 * appends a byte, and each PixelFormat rewrites the size and component bits of the last byte,
 * keeping its slot. The RenderTarget constructor walks the finished format, derives a pixel format
 * for each byte with get_output_pixelformat, makes a texture or a multisampled renderbuffer of it
 * and attaches it, then requires the framebuffer to be complete. Textures are looked up by
 * position in the format, or by slot through RenderTargetFormat::index.
 */
#include "gl/render_target.h"

#include "core/exceptions.h"
#include "gl/exceptions.h"
#include "gl/renderbuffer.h"
#include "gl/texture2d.h"
#include "strings/lexical.h"

#include <stdexcept>

namespace Orv::GL {

namespace {

constexpr unsigned max_outputs = 7;

unsigned slot(RenderOutput output)
{
    // The top four bits: RENDER_DEPTH, 0xCC, gives slot 12.
    return output >> 4;
}

bool is_depth(RenderOutput output)
{
    // Slots 12 to 15 are the bytes from 0xC0 up.
    return output >= 0xC0;
}

} // namespace

void operator<<(LexicalConverter &c, RenderOutput output)
{
    c << static_cast<unsigned>(output);
}

PixelFormat get_output_pixelformat(RenderOutput output)
{
    // Bits 3-2. For RENDER_DEPTH, 0xCC >> 2 is 0x33, and & 3 gives class 3, so the result is the
    // depth format of 3 + 1 = 4 bytes. RENDER_COLOR, 0x03, has class 0 and base index 3, which is
    // plain RGBA.
    const unsigned size_class = (output >> 2) & 3;
    if (is_depth(output))
        return size_class ? get_sized_pixelformat(DEPTH_COMPONENT, size_class + 1) : DEPTH_COMPONENT;
    static constexpr PixelFormat bases[4] = {RED, RG, RGB, RGBA};
    const PixelFormat base = bases[output & 3];
    // Indexed by size class: class 0 keeps the unsized base, and classes 1, 2 and 3 ask for 1-, 2-
    // and 4-byte components.
    static constexpr unsigned component_sizes[4] = {0, 1, 2, 4};
    return size_class ? get_sized_pixelformat(base, component_sizes[size_class]) : base;
}

RenderTargetFormat::RenderTargetFormat(RenderOutput output) : count(1)
{
    outputs[0] = output;
}

RenderTargetFormat RenderTargetFormat::operator,(RenderOutput output) const
{
    // The limit matches the seven entries of the outputs array.
    if (count >= max_outputs)
        throw invalid_operation("RenderTargetFormat::operator,");
    RenderTargetFormat result = *this;
    result.outputs[result.count++] = output;
    return result;
}

RenderTargetFormat RenderTargetFormat::operator,(PixelFormat fmt) const
{
    if (!count)
        throw invalid_operation("RenderTargetFormat::operator,");
    const PixelFormat unsized = get_unsized_pixelformat(fmt);
    const unsigned bytes = get_component_size(fmt);
    const RenderOutput last = outputs[count - 1];
    unsigned size_class;
    if (is_depth(last)) {
        if (unsized != DEPTH_COMPONENT)
            throw std::invalid_argument("RenderTargetformat::operator,");
        // A component size of 2, 3 or 4 bytes gives class 1, 2 or 3, which get_output_pixelformat
        // reads back as class + 1 bytes; an unsized format (0 bytes) gives class 0.
        size_class = bytes < 2 ? bytes : bytes - 1;
    } else {
        if (unsized != RED && unsized != RG && unsized != RGB && unsized != RGBA)
            throw std::invalid_argument("RenderTargetformat::operator,");
        // Sizes 1 and 2 keep their value as the class, and 4 gives class 3; 0 (unsized) gives
        // class 0.
        size_class = bytes < 4 ? bytes : 3;
    }
    RenderTargetFormat result = *this;
    result.outputs[count - 1] =
        static_cast<RenderOutput>((last & 0xF0) | size_class << 2 | (get_component_count(fmt) - 1));
    return result;
}

int RenderTargetFormat::index(RenderOutput output) const
{
    // Only the slots are compared, so outputs of one slot match whatever their size class or
    // component count.
    for (unsigned i = 0; i < count; ++i)
        if (slot(outputs[i]) == slot(output))
            return static_cast<int>(i);
    return -1;
}

RenderTarget::RenderTarget(unsigned w, unsigned h, const RenderTargetFormat &f) : RenderTarget(w, h, 0, f) {}

RenderTarget::RenderTarget(unsigned w, unsigned h, unsigned s, const RenderTargetFormat &f)
    : width(w), height(h), samples(s), format(f)
{
    for (RenderOutput output: format) {
        const PixelFormat fmt = get_output_pixelformat(output);
        // Every depth slot from 12 to 15 goes to the single depth attachment; colour slot 2 goes
        // to GL_COLOR_ATTACHMENT0 + 2.
        const GLenum point = is_depth(output) ? GL_DEPTH_ATTACHMENT : GL_COLOR_ATTACHMENT0 + slot(output);
        // Buffers are appended in format order, so textures[i] belongs to the i-th output of a
        // target without samples.
        if (samples) {
            // The new buffer is owned by the vector before its storage call, so a throw from that
            // call still frees it along with the other members.
            Renderbuffer &rb = *renderbuffers.emplace_back(std::make_unique<Renderbuffer>());
            rb.storage_multisample(samples, fmt, width, height);
            framebuffer.attach(point, rb);
        } else {
            Texture2D &texture = *textures.emplace_back(std::make_unique<Texture2D>());
            texture.storage(fmt, width, height, 1);
            texture.set_filter(NEAREST);
            texture.set_wrap(CLAMP_TO_EDGE);
            framebuffer.attach(point, texture, 0);
        }
    }
    // Throws framebuffer_incomplete when the attachments do not form a complete framebuffer.
    framebuffer.require_complete();
}

RenderTarget::~RenderTarget() = default;

void RenderTarget::set_texture_filter(TextureFilter filter)
{
    for (const std::unique_ptr<Texture2D> &texture: textures)
        texture->set_filter(filter);
}

Texture2D &RenderTarget::get_target_texture(unsigned index)
{
    // The index is checked against the format first, so an index out of range throws
    // std::out_of_range even on a multisampled target.
    if (index >= format.size())
        throw std::out_of_range("RenderTarget::get_target_texture");
    if (samples)
        throw invalid_operation("RenderTarget::get_target_texture");
    // Only a target without samples has textures, one per output.
    return *textures[index];
}

const Texture2D &RenderTarget::get_target_texture(unsigned index) const
{
    // The non-const overload only reads members, so the const overloads forward to it.
    return const_cast<RenderTarget *>(this)->get_target_texture(index);
}

Texture2D &RenderTarget::get_target_texture(RenderOutput output)
{
    const int i = format.index(output);
    // key_error carries the output that was asked for.
    if (i < 0)
        throw key_error(output);
    return get_target_texture(static_cast<unsigned>(i));
}

const Texture2D &RenderTarget::get_target_texture(RenderOutput output) const
{
    return const_cast<RenderTarget *>(this)->get_target_texture(output);
}

void RenderTarget::blit_from(const RenderTarget &src)
{
    framebuffer.blit_from(src.framebuffer, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, false);
}

} // namespace Orv::GL
