#pragma once
// A three-dimensional texture: storage set once, level uploads, and
// pictures whose depth layers are stacked one above the other.
//
// Also the base of the layered kinds (Texture2DArray and others made with a
// target), whose depth is a number of layers: it never counts towards the
// level chain and is never halved for a level. Storage is recorded without a
// GL call; levels get GL storage on first use, all at once with
// GL_ARB_texture_storage, else level by level. Loads at once only (no stepped
// loader). See Texture for binding, parameters and the edit scope.

#include "gl/data_type.h"
#include "gl/texture.h"
#include "datafile/derived_object_loader.h"

namespace Orv::GL {

class Texture3D: public Texture {
public:
    class Loader;

    // unsupported_extension "GL_EXT_texture3D" without it.
    Texture3D();

    Resource::AsyncLoader *load(IO::Seekable &, const Resources *) override { return nullptr; }
    std::uint64_t get_data_size() const override;
    void unload() override {}

    // invalid_operation "Texture3D::storage" when storage is set;
    // std::invalid_argument "Texture3D::storage" for a zero dimension.
    // levels 0 (or more than the full chain) gives the full chain.
    void storage(PixelFormat fmt, unsigned width, unsigned height, unsigned depth, unsigned levels = 0);
    // invalid_operation "Texture3D::allocate" without storage,
    // std::invalid_argument "Texture3D::allocate" beyond the level count.
    void allocate(unsigned level);
    // The whole level; invalid_operation "Texture3D::image" without
    // storage. data is read as GL reads it, under the current unpack state.
    void image(unsigned level, PixelFormat fmt, DataType type, const void *data);
    // invalid_operation "Texture3D::sub_image" without storage.
    void sub_image(unsigned level, int x, int y, int z, unsigned width, unsigned height, unsigned depth,
                   PixelFormat fmt, DataType type, const void *data);

    using Texture::load_image;
    // Cuts the picture into depth layers of equal height: -1 square layers,
    // -2 as many layers as each is high (the height a perfect square), n > 0
    // n layers. Storage it makes is never sRGB and has the full chain.
    // std::invalid_argument "Texture3D::load_image" for 0 and below -2, and
    // incompatible_data "Texture3D::load_image" when the height does not
    // fit, the sizes differ from the storage, or the picture is empty.
    void load_image(const std::string &filename, int depth);
    // Square layers, or as many as the storage has; errors as load_image.
    // Layer 0 is the bottom block of the picture.
    void image(const Graphics::Image &img, bool srgb) override;

    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    unsigned get_depth() const { return depth; }
    unsigned get_levels() const { return levels; }
    // The full chain of the largest counted dimension; 0 without storage.
    unsigned get_n_levels() const;
    // Each counted dimension shifted right by the level, a zero one raised
    // to 1 unless all of them are 0 (then all three are 0).
    void get_level_size(unsigned level, unsigned &w, unsigned &h, unsigned &d) const;

protected:
    // For the layered kinds; checks no extension.
    explicit Texture3D(GLenum target);

private:
    // Whether the depth counts layers rather than texels.
    bool layered() const { return target != GL_TEXTURE_3D; }
    // Sets or checks the storage for a picture of that many layers, then
    // uploads it to level 0.
    void stacked_image(const Graphics::Image &img, unsigned layers, unsigned layer_height, bool srgb,
                       unsigned levels);

    unsigned width = 0;
    unsigned height = 0;
    unsigned depth = 0;
    unsigned levels = 0;
    unsigned allocated = 0;
};

// Adds to the texture keywords: raw_data (the bytes of level 0 in the
// storage's base format, laid out as the current unpack state says) and
// storage (format, width, height, depth) with the full chain.
class Texture3D::Loader: public DataFile::DerivedObjectLoader<Texture3D, Texture::Loader> {
public:
    explicit Loader(Texture3D &texture);
    Loader(Texture3D &texture, DataFile::Collection &collection);

private:
    void bind();
    void raw_data(const std::string &bytes);
    void storage(PixelFormat fmt, unsigned width, unsigned height, unsigned depth);
};

} // namespace Orv::GL
