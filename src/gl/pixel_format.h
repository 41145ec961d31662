#pragma once
// Pixel formats of textures, render buffers and pixel uploads, as the OpenGL
// enumerants themselves, and the functions that classify and convert them.
//
// Unsized formats name the components only (they are also the formats of
// uploaded data); sized ones fix the bytes per component. The functions keep
// no state: only the depth defaults and require_pixelformat consult the
// context's extensions, and so need a current context.

#include "gl/opengl.h"
#include "images/pixel_format.h"

namespace Orv {
class LexicalConverter;
}

namespace Orv::GL {

enum PixelFormat: GLenum {
    STENCIL_INDEX = GL_STENCIL_INDEX,
    DEPTH_COMPONENT = GL_DEPTH_COMPONENT,
    DEPTH_COMPONENT16 = GL_DEPTH_COMPONENT16,
    DEPTH_COMPONENT24 = GL_DEPTH_COMPONENT24,
    DEPTH_COMPONENT32 = GL_DEPTH_COMPONENT32,
    DEPTH_COMPONENT32F = GL_DEPTH_COMPONENT32F,
    RED = GL_RED,
    R8 = GL_R8,
    R16F = GL_R16F,
    R32F = GL_R32F,
    RG = GL_RG,
    RG8 = GL_RG8,
    RG16F = GL_RG16F,
    RG32F = GL_RG32F,
    RGB = GL_RGB,
    RGB8 = GL_RGB8,
    RGB16F = GL_RGB16F,
    RGB32F = GL_RGB32F,
    RGBA = GL_RGBA,
    RGBA8 = GL_RGBA8,
    RGBA16F = GL_RGBA16F,
    RGBA32F = GL_RGBA32F,
    BGR = GL_BGR,
    BGRA = GL_BGRA,
    SRGB = GL_SRGB,
    SRGB8 = GL_SRGB8,
    SRGB_ALPHA = GL_SRGB_ALPHA,
    SRGB8_ALPHA8 = GL_SRGB8_ALPHA8,
    LUMINANCE = GL_LUMINANCE,
    LUMINANCE8 = GL_LUMINANCE8,
    LUMINANCE_ALPHA = GL_LUMINANCE_ALPHA,
    LUMINANCE8_ALPHA8 = GL_LUMINANCE8_ALPHA8,
    SLUMINANCE = GL_SLUMINANCE,
    SLUMINANCE8 = GL_SLUMINANCE8,
    SLUMINANCE_ALPHA = GL_SLUMINANCE_ALPHA,
    SLUMINANCE8_ALPHA8 = GL_SLUMINANCE8_ALPHA8,
};

// The unsized format an image's pixels upload in; the padded formats
// upload four components. std::invalid_argument "pixelformat_from_graphics"
// for COLOR_INDEX and unknown codes.
PixelFormat pixelformat_from_graphics(Graphics::PixelFormat fmt);
// The unsized format an image is stored in (the padding byte dropped), in
// its sRGB form when srgb is set; fails as pixelformat_from_graphics.
PixelFormat storage_pixelformat_from_graphics(Graphics::PixelFormat fmt, bool srgb);

// The next four never fail: a value they do not map comes back unchanged
// (get_component_size: 0, which also marks every unsized format).
// Unsized and without sRGB: SRGB8_ALPHA8 gives RGBA.
PixelFormat get_base_pixelformat(PixelFormat fmt);
// Unsized, keeping sRGB: SRGB8_ALPHA8 gives SRGB_ALPHA.
PixelFormat get_unsized_pixelformat(PixelFormat fmt);
// The sRGB form of the 8-bit and unsized colour and luminance formats.
PixelFormat get_srgb_pixelformat(PixelFormat fmt);
unsigned get_component_size(PixelFormat fmt);

// The format of fmt's family with size bytes per component: 1 is 8-bit, 2
// and 4 are float (depth: 2, 3, 4 bytes; 4 is DEPTH_COMPONENT32F with
// GL_ARB_depth_buffer_float, else DEPTH_COMPONENT32). Any size the family
// lacks: std::invalid_argument "get_sized_pixelformat".
PixelFormat get_sized_pixelformat(PixelFormat fmt, unsigned size);
// The family's default: its 8-bit format, or the widest depth format.
// std::invalid_argument "get_sized_pixelformat" for stencil, BGR and BGRA.
PixelFormat get_sized_pixelformat(PixelFormat fmt);

// std::invalid_argument "get_component_count" for an unknown value.
unsigned get_component_count(PixelFormat fmt);
// Bytes per pixel; an unsized format counts a byte per component. Fails
// as get_component_count.
unsigned get_pixel_size(PixelFormat fmt);

// Throws unsupported_extension naming the first extension the format needs
// that the context lacks. A met requirement is not tested again.
void require_pixelformat(PixelFormat fmt);

// Reads the unsized formats by their exact names ("RGBA", "SRGB_ALPHA");
// anything else, sized names included, throws lexical_error
// "conversion of '...' to PixelFormat".
void operator>>(const LexicalConverter &c, PixelFormat &fmt);

} // namespace Orv::GL
