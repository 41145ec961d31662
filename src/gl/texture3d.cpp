/*
 * Implements the 3D texture and the storage shared by the layered kinds, where layered() keeps the
 * depth out of the level chain and out of the per-level halving. As in the 2D texture, storage()
 * only records sizes, and allocate() makes GL storage on demand, keeping the allocated mask in
 * step. image() routes through sub_image() when immutable storage exists. load_image() and the
 * picture overload of image() work out how many layers of what height a picture's rows split into.
 * stacked_image() then sets or checks storage and uploads level 0 in one call.
 */
#include "gl/texture3d.h"

#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/extensions/ext_texture3d.h"
#include "gl/require.h"
#include "images/image.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace Orv::GL {

namespace {

// The whole square root of n, rounded down.
unsigned square_root(unsigned n)
{
    // Builds the root bit by bit from 2^15 down, keeping each bit whose square stays within n. For
    // n 40, the bits from 32768 down to 8 fail. 4 is kept (16), 6 is kept (36), and 7 fails (49),
    // so the result is 6.
    unsigned root = 0;
    for (unsigned bit = 1u << 15; bit; bit >>= 1) {
        const unsigned candidate = root | bit;
        if (std::uint64_t(candidate) * candidate <= n)
            root = candidate;
    }
    return root;
}

} // namespace

Texture3D::Texture3D() : Texture(GL_TEXTURE_3D)
{
    // Only this constructor checks the 3D extension; the target constructor leaves checks to the
    // layered kinds.
    static const Require texture3d(EXT_texture3D);
}

Texture3D::Texture3D(GLenum target) : Texture(target) {}

std::uint64_t Texture3D::get_data_size() const
{
    if (!id)
        return 0;
    // A layered depth counts whole layers: 64 x 64 x 10 at a pixel size of 4 counts 163840 bytes.
    return std::uint64_t(width) * height * depth * get_pixel_size(format);
}

void Texture3D::storage(PixelFormat fmt, unsigned w, unsigned h, unsigned d, unsigned n)
{
    if (width)
        throw invalid_operation("Texture3D::storage");
    if (!w || !h || !d)
        throw std::invalid_argument("Texture3D::storage");
    set_internal_format(fmt);
    width = w;
    height = h;
    depth = d;
    // For a layered kind the depth enters the chain as 1. A 64 x 32 array of 500 layers gets the
    // chain of 64, not of 500.
    levels = level_count(n, std::max({w, h, layered() ? 1u : d}));
}

void Texture3D::allocate(unsigned level)
{
    if (!width)
        throw invalid_operation("Texture3D::allocate");
    if (level >= levels)
        throw std::invalid_argument("Texture3D::allocate");
    if (allocated & (1u << level))
        return;
    // The same scheme as in the 2D texture: one immutable call for every level, or else a null
    // upload for the one level.
    if (ARB_texture_storage) {
        if (direct_access()) {
            glTextureStorage3D(id, levels, format, width, height, depth);
        } else {
            EditScope scope(*this);
            glTexStorage3D(target, levels, format, width, height, depth);
        }
        allocated = level_bits(levels);
        return;
    }
    const PixelFormat base = get_base_pixelformat(format);
    image(level, base, base == DEPTH_COMPONENT ? UNSIGNED_SHORT : UNSIGNED_BYTE, nullptr);
}

void Texture3D::image(unsigned level, PixelFormat fmt, DataType type, const void *data)
{
    if (!width)
        throw invalid_operation("Texture3D::image");
    unsigned w, h, d;
    get_level_size(level, w, h, d);
    // Immutable storage refuses glTexImage3D, so the whole level goes through sub_image.
    if (ARB_texture_storage) {
        sub_image(level, 0, 0, 0, w, h, d, fmt, type, data);
        return;
    }
    // Array kinds may lack the 3D extension that loads the entry point.
    static const Require texture3d(EXT_texture3D);
    {
        EditScope scope(*this);
        glTexImage3D(target, level, format, w, h, d, 0, transfer_format(fmt), type, data);
    }
    if (level < 32)
        allocated |= 1u << level;
    if (level == 0 && generates_mipmaps()) {
        generate_mipmap();
        allocated |= level_bits(get_n_levels());
    }
}

void Texture3D::sub_image(unsigned level, int x, int y, int z, unsigned w, unsigned h, unsigned d, PixelFormat fmt,
                          DataType type, const void *data)
{
    if (!width)
        throw invalid_operation("Texture3D::sub_image");
    {
        std::optional<EditScope> scope;
        if (!direct_access()) {
            // The extension is checked only on the path that calls glTexSubImage3D through the
            // bound target.
            static const Require texture3d(EXT_texture3D);
            scope.emplace(*this);
        }
        allocate(level);
        const GLenum transfer = transfer_format(fmt);
        if (direct_access())
            glTextureSubImage3D(id, level, x, y, z, w, h, d, transfer, type, data);
        else
            glTexSubImage3D(target, level, x, y, z, w, h, d, transfer, type, data);
    }
    if (level == 0)
        uploaded_level_zero();
}

void Texture3D::load_image(const std::string &filename, int layers)
{
    // -1 and -2 select the automatic cuts, and positive values give an explicit count.
    if (layers == 0 || layers < -2)
        throw std::invalid_argument("Texture3D::load_image");
    Graphics::Image img;
    img.load_file(filename);
    const unsigned w = img.get_width();
    const unsigned h = img.get_height();
    // An empty picture (a BMP may say width 0) has no layers to cut.
    if (!w || !h)
        throw incompatible_data("Texture3D::load_image");
    unsigned count, layer_height;
    // A 32 x 256 picture with -1 gives 8 layers of 32 rows. A 16 x 256 picture with -2 gives 16
    // layers of 16 rows. A height of 256 with 3 gives 85 rows each.
    if (layers == -1) {
        count = h / w;
        layer_height = w;
    } else if (layers == -2) {
        count = layer_height = square_root(h);
    } else {
        count = layers;
        layer_height = h / count;
    }
    // The divisions above round down, so the product catches heights that do not split evenly,
    // such as 3 x 85 = 255 against 256.
    if (std::uint64_t(count) * layer_height != h)
        throw incompatible_data("Texture3D::load_image");
    stacked_image(img, count, layer_height, false, 0);
}

void Texture3D::image(const Graphics::Image &img, bool srgb)
{
    const unsigned w = img.get_width();
    const unsigned h = img.get_height();
    if (!w || !h)
        throw incompatible_data("Texture3D::load_image");
    // Existing storage fixes the layer count; without storage the layers are taken as square. With
    // a depth of 4, a 256-row picture gives layers of 64 rows.
    const unsigned count = width ? depth : h / w;
    const unsigned layer_height = width ? h / depth : w;
    if (std::uint64_t(count) * layer_height != h)
        throw incompatible_data("Texture3D::load_image");
    stacked_image(img, count, layer_height, srgb, image_levels());
}

void Texture3D::stacked_image(const Graphics::Image &img, unsigned layers, unsigned layer_height, bool srgb,
                              unsigned chain)
{
    const PixelFormat transfer = pixelformat_from_graphics(img.get_format());
    if (!width)
        storage(storage_pixelformat_from_graphics(img.get_format(), srgb), img.get_width(), layer_height, layers,
                chain);
    else if (img.get_width() != width || layer_height != height || layers != depth)
        throw incompatible_data("Texture3D::load_image");
    // With the unpack state's image height left at 0, GL takes each layer
    // right after the rows of the one before.
    const PixelStore store = PixelStore::from_image(img);
    UnpackScope unpack(store);
    // The whole stack of layers goes to level 0 in a single upload.
    image(0, transfer, UNSIGNED_BYTE, img.get_pixels());
}

unsigned Texture3D::get_n_levels() const
{
    return width ? full_chain(std::max({width, height, layered() ? 1u : depth})) : 0;
}

void Texture3D::get_level_size(unsigned level, unsigned &w, unsigned &h, unsigned &d) const
{
    w = level < 32 ? width >> level : 0;
    h = level < 32 ? height >> level : 0;
    // A layered depth is kept at every level, even past the chain, while a 3D depth is halved like
    // the other sides.
    d = layered() ? depth : level < 32 ? depth >> level : 0;
    // A 3D 8 x 8 x 2 texture at level 2 gives 2 x 2 x 0, which is raised to 2 x 2 x 1. An 8 x 8
    // array of 6 layers at level 4 gives 0 x 0, so d is cleared too, marking a level past the
    // chain.
    if (w || h || (d && !layered())) {
        w = std::max(w, 1u);
        h = std::max(h, 1u);
        d = std::max(d, 1u);
    } else {
        d = 0;
    }
}

Texture3D::Loader::Loader(Texture3D &texture) : DerivedObjectLoader(texture)
{
    bind();
}

Texture3D::Loader::Loader(Texture3D &texture, DataFile::Collection &collection)
    : DerivedObjectLoader(texture, collection)
{
    bind();
}

void Texture3D::Loader::bind()
{
    add("raw_data", &Loader::raw_data);
    add("storage", &Loader::storage);
}

void Texture3D::Loader::raw_data(const std::string &bytes)
{
    Texture3D &texture = get_object();
    const PixelFormat fmt =
        texture.raw_data_format(bytes, texture.width, texture.height, texture.depth, "Texture3D::image");
    texture.image(0, fmt, UNSIGNED_BYTE, bytes.data());
}

void Texture3D::Loader::storage(PixelFormat fmt, unsigned w, unsigned h, unsigned d)
{
    // levels stays at its default 0, which gives the full chain.
    get_object().storage(fmt, w, h, d);
}

} // namespace Orv::GL
