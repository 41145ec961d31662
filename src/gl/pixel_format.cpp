/*
 * Maps OpenGL pixel formats to their properties through one table, formats, which find searches in
 * order; the classifiers return their argument unchanged, or 0, when a value has no row. A second
 * table, families, groups formats by their unsized form, both to pick a sized variant and to read
 * a data-file token. Image codes index graphics_formats to get an upload format and a storage
 * format. Extension checks go through function pointers to require<>, whose static guard tests an
 * extension on the first call that needs it.
 */
#include "gl/pixel_format.h"

#include "gl/extensions/arb_depth_buffer_float.h"
#include "gl/extensions/arb_depth_texture.h"
#include "gl/extensions/arb_texture_float.h"
#include "gl/extensions/arb_texture_rg.h"
#include "gl/extensions/ext_bgra.h"
#include "gl/extensions/ext_texture_srgb.h"
#include "gl/extensions/oes_required_internalformat.h"
#include "gl/extensions/oes_texture_stencil8.h"
#include "gl/require.h"
#include "gl/support.h"
#include "strings/format.h"
#include "strings/lexical.h"

#include <stdexcept>

namespace Orv::GL {

namespace {

// Each extension gets one guard of its own, made on the first call that
// needs it.
using Requirement = void (*)();

// The guard is a function-local static, so the extension test runs when it is first constructed.
// If Require throws from its constructor, the static is left uninitialised, and the next call
// tests again. The address of each instantiation serves as a Requirement.
template<Extension &extension>
void require()
{
    static const Require guard(extension);
}

// One row per format. base drops both the size and sRGB. unsized drops only the size. srgb is the
// format's sRGB counterpart, or the format itself when it has none: R16F maps to R16F and RGB8 to
// SRGB8.
struct FormatInfo {
    PixelFormat format;
    PixelFormat base;
    // Also names the format's family: the unsized forms tell every family
    // apart.
    PixelFormat unsized;
    PixelFormat srgb;
    unsigned components;
    // 0 for an unsized format.
    unsigned component_size;
    // In the order they are tested.
    Requirement first;
    // Either requirement may be none, and require_pixelformat skips a null one.
    Requirement second;
};

constexpr Requirement none = nullptr;
constexpr Requirement stencil8 = require<OES_texture_stencil8>;
constexpr Requirement depth_texture = require<ARB_depth_texture>;
constexpr Requirement depth_float = require<ARB_depth_buffer_float>;
constexpr Requirement texture_rg = require<ARB_texture_rg>;
constexpr Requirement texture_float = require<ARB_texture_float>;
constexpr Requirement internalformat = require<OES_required_internalformat>;
constexpr Requirement bgra = require<EXT_bgra>;
constexpr Requirement srgb = require<EXT_texture_sRGB>;

// component_size counts bytes per component, so RGBA16F has 4 components of 2 bytes and
// DEPTH_COMPONENT24 has 1 component of 3 bytes. A format listed twice would match only its first
// row.
constexpr FormatInfo formats[] = {
    // format             base             unsized           sRGB form       n  size requirements
    {STENCIL_INDEX,       STENCIL_INDEX,   STENCIL_INDEX,    STENCIL_INDEX,  1, 0, stencil8, none},
    {DEPTH_COMPONENT,     DEPTH_COMPONENT, DEPTH_COMPONENT,  DEPTH_COMPONENT, 1, 0, depth_texture, none},
    {DEPTH_COMPONENT16,   DEPTH_COMPONENT, DEPTH_COMPONENT,  DEPTH_COMPONENT16, 1, 2, depth_texture, internalformat},
    {DEPTH_COMPONENT24,   DEPTH_COMPONENT, DEPTH_COMPONENT,  DEPTH_COMPONENT24, 1, 3, depth_texture, internalformat},
    {DEPTH_COMPONENT32,   DEPTH_COMPONENT, DEPTH_COMPONENT,  DEPTH_COMPONENT32, 1, 4, depth_texture, internalformat},
    {DEPTH_COMPONENT32F,  DEPTH_COMPONENT, DEPTH_COMPONENT,  DEPTH_COMPONENT32F, 1, 4, depth_float, none},
    {RED,                 RED,             RED,              RED,            1, 0, texture_rg, none},
    {R8,                  RED,             RED,              R8,             1, 1, texture_rg, none},
    {R16F,                RED,             RED,              R16F,           1, 2, texture_rg, texture_float},
    {R32F,                RED,             RED,              R32F,           1, 4, texture_rg, texture_float},
    {RG,                  RG,              RG,               RG,             2, 0, texture_rg, none},
    {RG8,                 RG,              RG,               RG8,            2, 1, texture_rg, none},
    {RG16F,               RG,              RG,               RG16F,          2, 2, texture_rg, texture_float},
    {RG32F,               RG,              RG,               RG32F,          2, 4, texture_rg, texture_float},
    {RGB,                 RGB,             RGB,              SRGB,           3, 0, none, none},
    {RGB8,                RGB,             RGB,              SRGB8,          3, 1, internalformat, none},
    {RGB16F,              RGB,             RGB,              RGB16F,         3, 2, texture_float, none},
    {RGB32F,              RGB,             RGB,              RGB32F,         3, 4, texture_float, none},
    {RGBA,                RGBA,            RGBA,             SRGB_ALPHA,     4, 0, none, none},
    {RGBA8,               RGBA,            RGBA,             SRGB8_ALPHA8,   4, 1, internalformat, none},
    {RGBA16F,             RGBA,            RGBA,             RGBA16F,        4, 2, texture_float, none},
    {RGBA32F,             RGBA,            RGBA,             RGBA32F,        4, 4, texture_float, none},
    {BGR,                 BGR,             BGR,              BGR,            3, 0, bgra, none},
    {BGRA,                BGRA,            BGRA,             BGRA,           4, 0, bgra, none},
    {SRGB,                RGB,             SRGB,             SRGB,           3, 0, srgb, none},
    {SRGB8,               RGB,             SRGB,             SRGB8,          3, 1, srgb, none},
    {SRGB_ALPHA,          RGBA,            SRGB_ALPHA,       SRGB_ALPHA,     4, 0, srgb, none},
    {SRGB8_ALPHA8,        RGBA,            SRGB_ALPHA,       SRGB8_ALPHA8,   4, 1, srgb, none},
    {LUMINANCE,           LUMINANCE,       LUMINANCE,        SLUMINANCE,     1, 0, none, none},
    {LUMINANCE8,          LUMINANCE,       LUMINANCE,        SLUMINANCE8,    1, 1, none, none},
    {LUMINANCE_ALPHA,     LUMINANCE_ALPHA, LUMINANCE_ALPHA,  SLUMINANCE_ALPHA, 2, 0, none, none},
    {LUMINANCE8_ALPHA8,   LUMINANCE_ALPHA, LUMINANCE_ALPHA,  SLUMINANCE8_ALPHA8, 2, 1, none, none},
    {SLUMINANCE,          LUMINANCE,       SLUMINANCE,       SLUMINANCE,     1, 0, srgb, none},
    {SLUMINANCE8,         LUMINANCE,       SLUMINANCE,       SLUMINANCE8,    1, 1, srgb, none},
    {SLUMINANCE_ALPHA,    LUMINANCE_ALPHA, SLUMINANCE_ALPHA, SLUMINANCE_ALPHA, 2, 0, srgb, none},
    {SLUMINANCE8_ALPHA8,  LUMINANCE_ALPHA, SLUMINANCE_ALPHA, SLUMINANCE8_ALPHA8, 2, 1, srgb, none},
};

// Null when fmt has no row; each caller decides whether that means pass-through, 0 or an
// exception.
const FormatInfo *find(PixelFormat fmt)
{
    for (const FormatInfo &info: formats)
        if (info.format == fmt)
            return &info;
    return nullptr;
}

// One row per family, named by its unsized format, which is also the
// family's data-file token. A zero entry is a size the family lacks.
struct Family {
    // operator>> compares this text exactly with the data-file text, so only these unsized names
    // are read.
    const char *token;
    PixelFormat unsized;
    // By component size 1 to 4.
    GLenum sized[4];
};

// Entries are indexed by size - 1. The colour rows leave size 3 at 0, so a request for it is
// refused. Depth has no 1-byte entry, and its size-4 entry DEPTH_COMPONENT32F is replaced by
// widest_depth() when it is chosen. Families with a single sized format list it at size 1.
constexpr Family families[] = {
    {"STENCIL_INDEX",    STENCIL_INDEX,    {}},
    {"DEPTH_COMPONENT",  DEPTH_COMPONENT,  {0, DEPTH_COMPONENT16, DEPTH_COMPONENT24, DEPTH_COMPONENT32F}},
    {"RED",              RED,              {R8, R16F, 0, R32F}},
    {"RG",               RG,               {RG8, RG16F, 0, RG32F}},
    {"RGB",              RGB,              {RGB8, RGB16F, 0, RGB32F}},
    {"RGBA",             RGBA,             {RGBA8, RGBA16F, 0, RGBA32F}},
    {"BGR",              BGR,              {}},
    {"BGRA",             BGRA,             {}},
    {"SRGB",             SRGB,             {SRGB8}},
    {"SRGB_ALPHA",       SRGB_ALPHA,       {SRGB8_ALPHA8}},
    {"LUMINANCE",        LUMINANCE,        {LUMINANCE8}},
    {"LUMINANCE_ALPHA",  LUMINANCE_ALPHA,  {LUMINANCE8_ALPHA8}},
    {"SLUMINANCE",       SLUMINANCE,       {SLUMINANCE8}},
    {"SLUMINANCE_ALPHA", SLUMINANCE_ALPHA, {SLUMINANCE8_ALPHA8}},
};

// The lookup goes through the format's unsized form, so any member finds its family: R16F has
// unsized RED and gets the RED row. SLUMINANCE8 gets the SLUMINANCE row, not LUMINANCE, because
// unsized keeps sRGB. Each unsized value in formats has a row here, so this returns null only when
// fmt has no row in formats.
const Family *find_family(PixelFormat fmt)
{
    if (const FormatInfo *info = find(fmt))
        for (const Family &family: families)
            if (family.unsized == info->unsized)
                return &family;
    return nullptr;
}

// Reads the context's extensions and API at call time, so a current context is needed. Without
// GL_ARB_depth_buffer_float, ES gets 16-bit depth and desktop OpenGL gets DEPTH_COMPONENT32.
PixelFormat widest_depth()
{
    if (ARB_depth_buffer_float)
        return DEPTH_COMPONENT32F;
    return get_gl_api() == OPENGL_ES ? DEPTH_COMPONENT16 : DEPTH_COMPONENT32;
}

// The upload and the storage format of each image code, by code.
struct GraphicsFormats {
    PixelFormat upload;
    PixelFormat storage;
};

// Indexed directly by the code's value, so the row order must follow the Graphics::PixelFormat
// values. Where storage has fewer components than upload, the padding is dropped: the BGRA/RGB row
// uploads four components and stores three.
constexpr GraphicsFormats graphics_formats[] = {
    {},
    {LUMINANCE,       LUMINANCE},
    {LUMINANCE_ALPHA, LUMINANCE_ALPHA},
    {RGB,             RGB},
    {RGBA,            RGBA},
    {RGBA,            RGB},
    {BGR,             RGB},
    {BGRA,            RGBA},
    {BGRA,            RGB},
};

// Both bounds are checked before indexing. The message names pixelformat_from_graphics even when
// the caller is storage_pixelformat_from_graphics.
const GraphicsFormats &find_graphics(Graphics::PixelFormat fmt)
{
    if (fmt == Graphics::COLOR_INDEX || fmt >= std::size(graphics_formats))
        throw std::invalid_argument("pixelformat_from_graphics");
    return graphics_formats[fmt];
}

} // namespace

PixelFormat pixelformat_from_graphics(Graphics::PixelFormat fmt)
{
    return find_graphics(fmt).upload;
}

// Every storage form in the table has an sRGB row, so with srgb set RGBA gives SRGB_ALPHA and
// LUMINANCE gives SLUMINANCE.
PixelFormat storage_pixelformat_from_graphics(Graphics::PixelFormat fmt, bool srgb)
{
    const PixelFormat storage = find_graphics(fmt).storage;
    return srgb ? get_srgb_pixelformat(storage) : storage;
}

PixelFormat get_base_pixelformat(PixelFormat fmt)
{
    const FormatInfo *info = find(fmt);
    return info ? info->base : fmt;
}

PixelFormat get_unsized_pixelformat(PixelFormat fmt)
{
    const FormatInfo *info = find(fmt);
    return info ? info->unsized : fmt;
}

PixelFormat get_srgb_pixelformat(PixelFormat fmt)
{
    const FormatInfo *info = find(fmt);
    return info ? info->srgb : fmt;
}

// 0 marks both an unsized format and a value without a row; get_pixel_size relies on
// get_component_count to tell the two apart.
unsigned get_component_size(PixelFormat fmt)
{
    const FormatInfo *info = find(fmt);
    return info ? info->component_size : 0;
}

// The range test comes before size - 1, so size 0 never wraps to a huge index. Example: (RGBA, 2)
// finds the RGBA family and returns sized[1], RGBA16F. (RGBA, 3) hits the 0 entry and throws.
// (R16F, 1) gives R8.
PixelFormat get_sized_pixelformat(PixelFormat fmt, unsigned size)
{
    const Family *family = find_family(fmt);
    if (!family || size < 1 || size > 4 || !family->sized[size - 1])
        throw std::invalid_argument("get_sized_pixelformat");
    const PixelFormat sized = PixelFormat(family->sized[size - 1]);
    // Only the depth family lists DEPTH_COMPONENT32F, at size 4, and it is swapped for the
    // context's widest depth format.
    return sized == DEPTH_COMPONENT32F ? widest_depth() : sized;
}

PixelFormat get_sized_pixelformat(PixelFormat fmt)
{
    const Family *family = find_family(fmt);
    // Depth is tested before sized[0] because its sized[0] is 0 and would throw. Example:
    // SRGB_ALPHA gives sized[0], SRGB8_ALPHA8. STENCIL_INDEX has an empty row and throws.
    if (family && family->unsized == DEPTH_COMPONENT)
        return widest_depth();
    if (!family || !family->sized[0])
        throw std::invalid_argument("get_sized_pixelformat");
    return PixelFormat(family->sized[0]);
}

unsigned get_component_count(PixelFormat fmt)
{
    const FormatInfo *info = find(fmt);
    if (!info)
        throw std::invalid_argument("get_component_count");
    return info->components;
}

// Example: RGB16F gives 3 × 2 = 6 bytes and RGBA gives 4 × 1. An unknown value gets 0 from
// get_component_size, then throws in get_component_count.
unsigned get_pixel_size(PixelFormat fmt)
{
    const unsigned size = get_component_size(fmt);
    return get_component_count(fmt) * (size ? size : 1);
}

// A format with no row passes without any check. first is tested before second, so R16F reports
// GL_ARB_texture_rg missing before GL_ARB_texture_float.
void require_pixelformat(PixelFormat fmt)
{
    const FormatInfo *info = find(fmt);
    if (!info)
        return;
    if (info->first)
        info->first();
    if (info->second)
        info->second();
}

// The result is the matching family's unsized format. Sized names have no entry among the tokens,
// so they fall through to the throw.
void operator>>(const LexicalConverter &c, PixelFormat &fmt)
{
    const std::string &text = c.get();
    for (const Family &family: families)
        if (text == family.token) {
            fmt = family.unsized;
            return;
        }
    throw lexical_error(format("conversion of '%s' to PixelFormat", text));
}

} // namespace Orv::GL
