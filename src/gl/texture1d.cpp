/*
 * Stores a one-row texture. storage fixes the format, width and level count once, and allocate
 * defines levels on first use: every level at once with immutable storage, otherwise one level at
 * a time through glTexImage1D. The allocated bitmask records which levels exist, so image and
 * sub_image can call allocate freely. The Loader adds the raw_data and storage keywords, which
 * reach the same paths.
 */
#include "gl/texture1d.h"

#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/extensions/orv_texture1d.h"
#include "gl/require.h"
#include "images/image.h"

#include <optional>
#include <stdexcept>

namespace Orv::GL {

Texture1D::Texture1D() : Texture(GL_TEXTURE_1D)
{
    // The Require is built at the first construction, so a context without 1D textures makes that
    // construction throw.
    static const Require texture1d(ORV_texture1D);
}

std::uint64_t Texture1D::get_data_size() const
{
    if (!id)
        return 0;
    // Counts only level 0, at the pixel size of the internal format, and returns 0 while the
    // texture has no GL name.
    return std::uint64_t(width) * get_pixel_size(format);
}

void Texture1D::storage(PixelFormat fmt, unsigned w, unsigned n)
{
    // Storage can be set only once; a second call throws even with the same arguments.
    if (width)
        throw invalid_operation("Texture1D::storage");
    if (!w)
        throw std::invalid_argument("Texture1D::storage");
    set_internal_format(fmt);
    width = w;
    // Example: w 100 with n 0 gives 7 levels.
    levels = level_count(n, w);
}

void Texture1D::allocate(unsigned level)
{
    if (!width)
        throw invalid_operation("Texture1D::allocate");
    if (level >= levels)
        throw std::invalid_argument("Texture1D::allocate");
    // A level that is already defined costs nothing. After immutable storage, every level's bit is
    // set, so later calls return here.
    if (allocated & (1u << level))
        return;
    if (ARB_texture_storage) {
        if (direct_access()) {
            glTextureStorage1D(id, levels, format, width);
        } else {
            EditScope scope(*this);
            glTexStorage1D(target, levels, format, width);
        }
        // Immutable storage defines the whole chain in one call, so every level is marked at once.
        allocated = level_bits(levels);
        return;
    }
    const PixelFormat base = get_base_pixelformat(format);
    // Without immutable storage, a level is defined by an upload with null data. Depth formats use
    // unsigned short data and all others unsigned byte.
    image(level, base, base == DEPTH_COMPONENT ? UNSIGNED_SHORT : UNSIGNED_BYTE, nullptr);
}

void Texture1D::image(unsigned level, PixelFormat fmt, DataType type, const void *data)
{
    if (!width)
        throw invalid_operation("Texture1D::image");
    const unsigned w = get_level_size(level);
    // With immutable storage, the levels cannot be redefined, so a whole-level image becomes a
    // sub_image, which allocates first.
    if (ARB_texture_storage) {
        sub_image(level, 0, w, fmt, type, data);
        return;
    }
    // Level 1 of the extension has no glTexImage1D to define levels with.
    if (!glTexImage1D)
        throw unsupported_extension(ORV_texture1D.get_name());
    {
        EditScope scope(*this);
        glTexImage1D(target, level, format, w, 0, transfer_format(fmt), type, data);
    }
    // Levels of 32 or more are not tracked, which keeps the shift in range.
    if (level < 32)
        allocated |= 1u << level;
    if (level == 0 && generates_mipmaps()) {
        generate_mipmap();
        // After GL regenerates the mipmaps, every level of the full chain exists, so all their
        // bits are set.
        allocated |= level_bits(get_n_levels());
    }
}

void Texture1D::sub_image(unsigned level, int x, unsigned w, PixelFormat fmt, DataType type, const void *data)
{
    if (!width)
        throw invalid_operation("Texture1D::sub_image");
    {
        std::optional<EditScope> scope;
        // Without direct access, the scope wraps both allocate and the upload; the scope that
        // allocate opens nests inside this one and leaves the texture bound on unit 0.
        if (!direct_access())
            scope.emplace(*this);
        allocate(level);
        const GLenum transfer = transfer_format(fmt);
        if (direct_access())
            glTextureSubImage1D(id, level, x, w, transfer, type, data);
        else
            glTexSubImage1D(target, level, x, w, transfer, type, data);
    }
    // Runs after the scope closes, because generate_mipmap binds the texture itself.
    if (level == 0)
        uploaded_level_zero();
}

void Texture1D::image(const Graphics::Image &img, bool srgb)
{
    if (img.get_height() != 1)
        throw incompatible_data("Texture1D::image");
    const PixelFormat transfer = pixelformat_from_graphics(img.get_format());
    // The first picture sets the storage; any later picture must have the same width.
    if (!width)
        storage(storage_pixelformat_from_graphics(img.get_format(), srgb), img.get_width(), image_levels());
    else if (img.get_width() != width)
        throw incompatible_data("Texture1D::image");
    // One row: the unpack state's row length and alignment do not matter.
    image(0, transfer, UNSIGNED_BYTE, img.get_pixels());
}

unsigned Texture1D::get_n_levels() const
{
    // Reports the full chain of the width, not the level count stored by storage.
    return width ? full_chain(width) : 0;
}

unsigned Texture1D::get_level_size(unsigned level) const
{
    // Levels of 32 or more report size 0, which keeps the shift in range.
    return level < 32 ? width >> level : 0;
}

Texture1D::Loader::Loader(Texture1D &texture) : DerivedObjectLoader(texture)
{
    bind();
}

Texture1D::Loader::Loader(Texture1D &texture, DataFile::Collection &collection)
    : DerivedObjectLoader(texture, collection)
{
    bind();
}

void Texture1D::Loader::bind()
{
    add("raw_data", &Loader::raw_data);
    add("storage", &Loader::storage);
}

void Texture1D::Loader::raw_data(const std::string &bytes)
{
    Texture1D &texture = get_object();
    // Passing height 1 and depth 0 checks the bytes as one two-dimensional row of the storage
    // width.
    const PixelFormat fmt = texture.raw_data_format(bytes, texture.width, 1, 0, "Texture1D::image");
    texture.image(0, fmt, UNSIGNED_BYTE, bytes.data());
}

void Texture1D::Loader::storage(PixelFormat fmt, unsigned w)
{
    // The file gives only format and width, so the level count takes the default of storage().
    get_object().storage(fmt, w);
}

} // namespace Orv::GL
