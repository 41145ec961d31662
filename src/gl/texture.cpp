/*
 * Implements the parameter cache, binding and upload helpers shared by every texture kind. Setters
 * store a value and pass its bit to update_parameter, which either sends it through send or adds
 * it to pending. bind_to writes the unit record through TexUnit and flushes pending once the
 * texture is bound. EditScope and UnpackScope bracket uploads, and upload_size, level_count and
 * level_bits do the size and mipmap-level arithmetic for the derived kinds.
 */
#include "gl/texture.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_shadow.h"
#include "gl/extensions/arb_texture_rg.h"
#include "gl/extensions/arb_texture_swizzle.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/extensions/ext_texture3d.h"
#include "gl/extensions/ext_texture_filter_anisotropic.h"
#include "gl/extensions/oes_required_internalformat.h"
#include "gl/extensions/sgis_generate_mipmap.h"
#include "gl/require.h"
#include "gl/resource_manager.h"
#include "gl/support.h"
#include "gl/texunit.h"
#include "images/image.h"

#include <bit>
#include <stdexcept>

namespace Orv::GL {

namespace {

// Rows are indexed by the swizzle mode that set_internal_format chooses: 0 passes channels
// through, 1 spreads red as luminance with alpha one, and 2 spreads red as luminance with alpha
// taken from green.
constexpr GLint swizzles[3][4] = {
    {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA},
    {GL_RED, GL_RED, GL_RED, GL_ONE},
    {GL_RED, GL_RED, GL_RED, GL_GREEN},
};

} // namespace

bool Texture::direct_access()
{
    // Decided on the first call and kept for the rest of the run, even if the context changes.
    static const bool dsa = bool(ARB_direct_state_access);
    return dsa;
}

// Example: width 3, height 2, depth 0, a three-component format, GL_UNSIGNED_BYTE, alignment 4, no
// row length and no skips. Then pixel is 3, row is 9, stride is padded to 12, last_row is 9, and
// the result is 1 × 12 + 9 = 21 bytes.
std::uint64_t Texture::upload_size(unsigned width, unsigned height, unsigned depth, PixelFormat fmt, GLenum type)
{
    // A zero width or height gives 0 bytes, whatever the depth.
    if (!width || !height)
        return 0;
    const PixelStore *store = PixelStore::current();
    if (!store)
        store = &PixelStore::get_default();
    // Byte types count as 1 byte per component, short types as 2, and any other type as 4.
    const std::uint64_t component = type == GL_UNSIGNED_BYTE || type == GL_BYTE ? 1 : type == GL_UNSIGNED_SHORT || type == GL_SHORT ? 2 : 4;
    const std::uint64_t pixel = get_component_count(fmt) * component;
    const std::uint64_t row = (store->get_row_length() > 0 ? store->get_row_length() : width) * pixel;
    // Rows are padded only when a component is smaller than the alignment; otherwise the alignment
    // is treated as 1.
    const std::uint64_t alignment = component < std::uint64_t(store->get_alignment()) ? store->get_alignment() : 1;
    const std::uint64_t stride = (row + alignment - 1) / alignment * alignment;
    const std::uint64_t last_row = (store->get_skip_pixels() + std::uint64_t(width)) * pixel;
    const std::uint64_t last_image = (store->get_skip_rows() + std::uint64_t(height) - 1) * stride + last_row;
    if (depth == 0)
        return last_image;
    const std::uint64_t rows_per_image = store->get_image_height() > 0 ? store->get_image_height() : height;
    // Every image before the last one takes rows_per_image full strides, and skipped images count
    // too.
    return (store->get_skip_images() + std::uint64_t(depth) - 1) * rows_per_image * stride + last_image;
}

PixelFormat Texture::raw_data_format(const std::string &bytes, unsigned width, unsigned height, unsigned depth,
                                     const char *operation) const
{
    // A width of 0 means storage() has not run yet.
    if (!width)
        throw invalid_operation(operation);
    const PixelFormat base = get_base_pixelformat(format);
    // The size check assumes one byte per component in the base format, matching the
    // GL_UNSIGNED_BYTE uploads the callers make.
    if (bytes.size() < upload_size(width, height, depth, base, GL_UNSIGNED_BYTE))
        throw incompatible_data(operation);
    return base;
}

// The previous store is read before binding the new one, so the destructor can put it back.
Texture::UnpackScope::UnpackScope(const PixelStore &store) : previous(PixelStore::current())
{
    store.bind();
}

Texture::UnpackScope::~UnpackScope()
{
    if (previous)
        previous->bind();
    else
        PixelStore::unbind();
}

Texture::Texture(GLenum target, ResourceManager *manager) : target(target)
{
    // When a manager is given, no GL name is made here and id stays 0 until something calls
    // create_id.
    if (manager)
        set_manager(manager);
    else
        create_id();
}

Texture::~Texture()
{
    delete_id();
}

void Texture::create_id()
{
    // glCreateTextures makes the object with its target at once, while glGenTextures only reserves
    // a name that the first bind turns into an object.
    if (direct_access())
        glCreateTextures(target, 1, &id);
    else
        glGenTextures(1, &id);
}

void Texture::delete_id()
{
    // No unit record may keep a texture that is gone, or one whose GL
    // object is: a later bind would find it recorded and bind nothing.
    while (TexUnit *unit = TexUnit::find_unit(this))
        unbind_from(unit->get_index());
    if (id) {
        // Resetting id to 0 makes later setters keep their changes pending, and makes bind_to
        // unbind instead of binding.
        glDeleteTextures(1, &id);
        id = 0;
    }
}

void Texture::load_image(const std::string &filename, bool srgb)
{
    Graphics::Image img;
    // If decoding throws, image() is never reached and the texture is left unchanged.
    img.load_file(filename);
    image(img, srgb);
}

void Texture::set_min_filter(TextureFilter filter)
{
    min_filter = filter;
    update_parameter(MIN_FILTER);
}

void Texture::set_mag_filter(TextureFilter filter)
{
    mag_filter = filter;
    update_parameter(MAG_FILTER);
}

void Texture::set_filter(TextureFilter filter)
{
    min_filter = filter;
    // A minifying filter such as LINEAR_MIPMAP_LINEAR gives LINEAR for magnification, because
    // magnification never samples mipmaps.
    mag_filter = filter == NEAREST ? NEAREST : LINEAR;
    update_parameter(MIN_FILTER | MAG_FILTER);
}

void Texture::set_mipmap_levels(unsigned levels)
{
    // send turns this into GL_TEXTURE_MAX_LEVEL: 4 levels becomes max level 3, and 0 becomes 1000.
    mipmap_levels = levels;
    update_parameter(MAX_LEVEL);
}

void Texture::set_max_anisotropy(float anisotropy)
{
    // The negated comparison also rejects NaN.
    if (!(anisotropy >= 1.0f))
        throw std::invalid_argument("Texture::set_max_anisotropy");
    if (anisotropy > 1.0f) {
        // This static Require is built only on the first call above 1, so the check runs once per
        // run.
        static const Require anisotropic(EXT_texture_filter_anisotropic);
    }
    max_anisotropy = anisotropy;
    update_parameter(MAX_ANISOTROPY);
}

void Texture::set_wrap(TextureWrap wrap)
{
    wrap_s = wrap_t = wrap;
    unsigned mask = WRAP_S | WRAP_T;
    // Without 3D textures, R is neither stored nor included in the mask.
    if (EXT_texture3D) {
        wrap_r = wrap;
        mask |= WRAP_R;
    }
    update_parameter(mask);
}

void Texture::set_wrap_s(TextureWrap wrap)
{
    wrap_s = wrap;
    update_parameter(WRAP_S);
}

void Texture::set_wrap_t(TextureWrap wrap)
{
    wrap_t = wrap;
    update_parameter(WRAP_T);
}

void Texture::set_wrap_r(TextureWrap wrap)
{
    static const Require texture3d(EXT_texture3D);
    wrap_r = wrap;
    update_parameter(WRAP_R);
}

void Texture::set_generate_mipmap(bool generate)
{
    if (EXT_framebuffer_object) {
        // Mode 1 involves no GL state: uploaded_level_zero regenerates the levels itself, so
        // nothing is sent to GL.
        auto_mipmap = generate ? 1 : 0;
        return;
    }
    if (generate) {
        static const Require sgis(SGIS_generate_mipmap);
    }
    // Mode 2 hands regeneration to GL's GL_GENERATE_MIPMAP parameter.
    auto_mipmap = generate ? 2 : 0;
    update_parameter(GENERATE_MIPMAP);
}

bool Texture::can_generate_mipmap()
{
    return EXT_framebuffer_object || SGIS_generate_mipmap;
}

void Texture::set_compare_enabled(bool on)
{
    if (on) {
        // Only enabling requires shadow support; disabling works on any context.
        static const Require shadow(ARB_shadow);
    }
    compare = on;
    update_parameter(COMPARE_MODE);
}

void Texture::set_compare_func(Predicate func)
{
    static const Require shadow(ARB_shadow);
    compare_func = func;
    update_parameter(COMPARE_FUNC);
}

void Texture::generate_mipmap()
{
    static const Require fbo(EXT_framebuffer_object);
    if (direct_access()) {
        glGenerateTextureMipmap(id);
    } else {
        // Without direct access, glGenerateMipmap acts on the texture bound to unit 0, and the
        // scope rebinds unit 0's earlier texture afterwards.
        EditScope scope(*this);
        glGenerateMipmap(target);
    }
}

void Texture::update_parameter(unsigned mask) const
{
    // A texture without GL object (unloaded, or not loaded yet) keeps
    // everything for the object it gets next.
    if (!id) {
        pending |= mask;
        return;
    }
    // Without direct access, glTexParameter acts on the active unit's binding. If the texture is
    // on another unit, that unit is activated and stays active after the call.
    if (!direct_access() && TexUnit::current().get_texture() != this) {
        TexUnit *unit = TexUnit::find_unit(this);
        if (!unit) {
            pending |= mask;
            return;
        }
        unit->activate();
    }
    send(mask);
}

void Texture::send(unsigned mask) const
{
    // Bits are sent in the order of their tests here, which follows the Parameter declaration.
    const bool dsa = direct_access();
    auto parameter_i = [&](GLenum name, GLint value) {
        if (dsa)
            glTextureParameteri(id, name, value);
        else
            glTexParameteri(target, name, value);
    };
    if (mask & MIN_FILTER)
        parameter_i(GL_TEXTURE_MIN_FILTER, min_filter);
    if (mask & MAG_FILTER)
        parameter_i(GL_TEXTURE_MAG_FILTER, mag_filter);
    // Parameters of features the context lacks are never sent: they were
    // never set there, and GL would refuse them.
    if ((mask & MAX_ANISOTROPY) && EXT_texture_filter_anisotropic) {
        if (dsa)
            glTextureParameterf(id, GL_TEXTURE_MAX_ANISOTROPY_EXT, max_anisotropy);
        else
            glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, max_anisotropy);
    }
    if (mask & WRAP_S)
        parameter_i(GL_TEXTURE_WRAP_S, wrap_s);
    if (mask & WRAP_T)
        parameter_i(GL_TEXTURE_WRAP_T, wrap_t);
    if ((mask & WRAP_R) && EXT_texture3D)
        parameter_i(GL_TEXTURE_WRAP_R, wrap_r);
    // Only used when the context has the SGIS extension; any nonzero mode is sent as true.
    if ((mask & GENERATE_MIPMAP) && SGIS_generate_mipmap)
        parameter_i(GL_GENERATE_MIPMAP, auto_mipmap != 0);
    if ((mask & COMPARE_MODE) && ARB_shadow)
        parameter_i(GL_TEXTURE_COMPARE_MODE, compare ? GL_COMPARE_R_TO_TEXTURE : 0);
    if ((mask & COMPARE_FUNC) && ARB_shadow)
        parameter_i(GL_TEXTURE_COMPARE_FUNC, compare_func);
    if ((mask & SWIZZLE) && ARB_texture_swizzle) {
        if (dsa)
            glTextureParameteriv(id, GL_TEXTURE_SWIZZLE_RGBA, swizzles[swizzle]);
        else
            glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, swizzles[swizzle]);
    }
    if (mask & MAX_LEVEL)
        parameter_i(GL_TEXTURE_MAX_LEVEL, mipmap_levels ? GLint(mipmap_levels - 1) : 1000);
}

void Texture::bind_to(unsigned unit, bool legacy) const
{
    ResourceManager *manager = get_manager();
    // A texture without a GL name reports the use first, because that report may load it and
    // create its name.
    if (!id) {
        // The manager may load the texture here, when it loads synchronously.
        if (manager)
            manager->resource_used(*this);
        if (!id) {
            unbind_from(unit);
            return;
        }
    }
    // Array targets never take the fixed-function enable.
    const bool enable = legacy && target < GL_TEXTURE_1D_ARRAY;
    TexUnit &u = TexUnit::get_unit(unit);
    const Texture *previous = u.get_texture();
    const bool was_enabled = u.is_legacy_enabled();
    // When the unit's record already matches, set_texture returns false and no GL call is made.
    if (!u.set_texture(this, enable))
        return;
    if (manager)
        manager->resource_used(*this);
    // The bind-to-target path is needed whenever the fixed-function enable must change, because
    // glBindTextureUnit neither activates a unit nor touches enables.
    if (!direct_access() || was_enabled || (u.supports_legacy() && enable)) {
        u.activate();
        if (u.supports_legacy()) {
            const bool same_target = was_enabled && previous->target == target;
            // The enable is kept when the target stays the same. It is switched when the target
            // differs, and cleared when the new bind is not legacy.
            if (was_enabled && (!same_target || !enable))
                disable(previous->target);
            if (enable && !same_target)
                GL::enable(target);
        }
        glBindTexture(target, id);
    } else {
        glBindTextureUnit(unit, id);
    }
    // Pending parameters are flushed only after the bind, so that without direct access
    // update_parameter finds this texture on the now-active unit.
    if (pending) {
        update_parameter(pending);
        pending = 0;
    }
}

void Texture::unbind_from(unsigned unit)
{
    TexUnit &u = TexUnit::get_unit(unit);
    const Texture *previous = u.get_texture();
    const bool was_enabled = u.is_legacy_enabled();
    // The record is updated first; if the unit was already empty, set_texture returns false and no
    // GL call is made.
    if (!u.set_texture(nullptr, true))
        return;
    if (direct_access() && !was_enabled) {
        glBindTextureUnit(unit, 0);
        return;
    }
    u.activate();
    // The previous texture's target is unbound, since that is the target holding the binding on
    // this unit.
    glBindTexture(previous->target, 0);
    if (u.supports_legacy() && was_enabled)
        disable(previous->target);
}

const Texture *Texture::query_binding(unsigned unit)
{
    return TexUnit::get_unit(unit).get_texture();
}

const Texture *BindRule<Texture>::current()
{
    return Texture::query_binding(0);
}

void BindRule<Texture>::bind(const Texture *texture)
{
    // Restoring always uses the legacy enable, as the edit scope's bind does.
    if (texture)
        texture->bind_to(0, true);
    else
        Texture::unbind_from(0);
}

Texture::EditScope::EditScope(const Texture &texture) : restore(&texture)
{
    // Unit 0 is activated explicitly because bind_to makes no GL call when unit 0 already holds
    // the texture, which would otherwise leave another unit active.
    TexUnit::get_unit(0).activate();
}

void Texture::set_internal_format(PixelFormat fmt)
{
    // Unsized formats are swapped for their sized form only on contexts that require sized
    // internal formats.
    if (get_component_size(fmt) == 0 && OES_required_internalformat)
        fmt = get_sized_pixelformat(fmt);
    if (ARB_texture_rg && ARB_texture_swizzle) {
        unsigned mode = 0;
        PixelFormat emulated = fmt;
        if (fmt == LUMINANCE8 || fmt == SLUMINANCE8) {
            mode = 1;
            emulated = R8;
        } else if (fmt == LUMINANCE8_ALPHA8 || fmt == SLUMINANCE8_ALPHA8) {
            mode = 2;
            emulated = RG8;
        }
        if (mode) {
            // require_pixelformat runs before any field changes, so a throw leaves the format and
            // swizzle as they were.
            require_pixelformat(emulated);
            format = emulated;
            swizzle = mode;
            update_parameter(SWIZZLE);
            return;
        }
    }
    require_pixelformat(fmt);
    format = fmt;
    swizzle = 0;
}

GLenum Texture::transfer_format(PixelFormat fmt) const
{
    if (swizzle) {
        // Only the unsized luminance transfer formats are remapped; every other format is passed
        // to GL unchanged.
        if (fmt == LUMINANCE)
            return GL_RED;
        if (fmt == LUMINANCE_ALPHA)
            return GL_RG;
    }
    return fmt;
}

unsigned Texture::image_levels() const
{
    // Without a mipmapping min filter, picture uploads get a single level. Otherwise they get
    // mipmap_levels, where 0 means the full chain.
    return is_mipmapped(min_filter) ? mipmap_levels : 1;
}

void Texture::uploaded_level_zero()
{
    // Only mode 1 regenerates here; in mode 2, GL regenerates on its own.
    if (auto_mipmap == 1)
        generate_mipmap();
}

unsigned Texture::full_chain(unsigned largest)
{
    // Example: 100 gives bit_width 7, that is 100, 50, 25, 12, 6, 3, 1. Both 0 and 1 give one
    // level.
    return largest ? std::bit_width(largest) : 1;
}

unsigned Texture::level_count(unsigned levels, unsigned largest)
{
    const unsigned full = full_chain(largest);
    // Example: a largest dimension of 100 with 3 levels requested gives 3; with 10 or 0 requested
    // it gives 7.
    return levels == 0 || levels >= full ? full : levels;
}

unsigned Texture::level_bits(unsigned count)
{
    // Counts of 32 or more return all bits, because shifting a 32-bit unsigned value by 32 is
    // undefined.
    return count >= 32 ? ~0u : (1u << count) - 1;
}

} // namespace Orv::GL
