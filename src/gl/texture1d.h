#pragma once
// A one-dimensional texture: storage set once, level uploads and
// single-row pictures. Loads at once only (no stepped loader).
//
// Needs GL_ORV_texture1D. See Texture2D for the storage rules and Texture
// for binding, parameters and the edit scope.

#include "gl/data_type.h"
#include "gl/texture.h"
#include "datafile/derived_object_loader.h"

namespace Orv::GL {

class Texture1D: public Texture {
public:
    class Loader;

    // unsupported_extension "GL_ORV_texture1D" without it.
    Texture1D();

    Resource::AsyncLoader *load(IO::Seekable &, const Resources *) override { return nullptr; }
    std::uint64_t get_data_size() const override;
    void unload() override {}

    // invalid_operation "Texture1D::storage" when storage is set;
    // std::invalid_argument "Texture1D::storage" for width 0.
    void storage(PixelFormat fmt, unsigned width, unsigned levels = 0);
    // invalid_operation "Texture1D::allocate" without storage,
    // std::invalid_argument "Texture1D::allocate" beyond the level count.
    void allocate(unsigned level);
    // invalid_operation "Texture1D::image" without storage.
    void image(unsigned level, PixelFormat fmt, DataType type, const void *data);
    // invalid_operation "Texture1D::sub_image" without storage.
    void sub_image(unsigned level, int x, unsigned width, PixelFormat fmt, DataType type, const void *data);
    // incompatible_data "Texture1D::image" for a picture of more than one
    // row, or of another width than the storage.
    void image(const Graphics::Image &img, bool srgb) override;

    unsigned get_width() const { return width; }
    unsigned get_levels() const { return levels; }
    // The full chain of the width; 0 without storage.
    unsigned get_n_levels() const;
    // The width shifted right by the level (0 past the last level).
    unsigned get_level_size(unsigned level) const;

private:
    unsigned width = 0;
    unsigned levels = 0;
    unsigned allocated = 0;
};

// Adds to the texture keywords: raw_data (the bytes of level 0 in the
// storage's base format) and storage (format, width) with the full chain.
class Texture1D::Loader: public DataFile::DerivedObjectLoader<Texture1D, Texture::Loader> {
public:
    explicit Loader(Texture1D &texture);
    Loader(Texture1D &texture, DataFile::Collection &collection);

private:
    void bind();
    void raw_data(const std::string &bytes);
    void storage(PixelFormat fmt, unsigned width);
};

} // namespace Orv::GL
