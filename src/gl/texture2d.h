#pragma once
// A two-dimensional texture: storage set once, level uploads, whole
// pictures, and a load in steps for a resource manager.
//
// Storage (format, size, level count) is recorded without a GL call; levels
// get GL storage on first use: all at once with GL_ARB_texture_storage,
// else level by level. Uploads to level 0 regenerate the other levels when
// the texture generates its mipmaps. See Texture for binding, parameters
// and the edit scope.

#include "gl/buffer.h"
#include "gl/data_type.h"
#include "gl/texture.h"
#include "datafile/derived_object_loader.h"
#include "images/image.h"

namespace Orv::GL {

class Texture2D: public Texture {
public:
    class AsyncLoader;
    class Loader;

    // With a manager, no GL object exists until it loads the texture.
    explicit Texture2D(ResourceManager *manager = nullptr);
    ~Texture2D() override;

    // A loader decoding a picture from the stream, with the collection's
    // sRGB setting.
    Resource::AsyncLoader *load(IO::Seekable &stream, const Resources *collection) override;
    std::uint64_t get_data_size() const override;
    // Deletes the GL object; size, levels and parameters stay for the next
    // one, which gets its storage anew and every parameter at its first bind.
    void unload() override;

    // invalid_operation "Texture2D::storage" when storage is set;
    // std::invalid_argument "Texture2D::storage" for a zero side;
    // std::out_of_range "16385 x 1 is larger than the driver's largest
    // texture, 16384" past GL_MAX_TEXTURE_SIZE (asked once, and only for a
    // side above 1024). levels 0 (or more than the full chain) gives the
    // full chain.
    void storage(PixelFormat fmt, unsigned width, unsigned height, unsigned levels = 0);
    // GL storage for the level: invalid_operation "Texture2D::allocate"
    // without storage, std::invalid_argument "Texture2D::allocate" beyond
    // the level count.
    void allocate(unsigned level);
    // The whole level; invalid_operation "Texture2D::image" without storage.
    // data is read as GL reads it, under the current unpack state.
    void image(unsigned level, PixelFormat fmt, DataType type, const void *data);
    // invalid_operation "Texture2D::sub_image" without storage.
    void sub_image(unsigned level, int x, int y, unsigned width, unsigned height, PixelFormat fmt, DataType type,
                   const void *data);
    // incompatible_data "Texture2D::image" when the picture's size differs
    // from the storage. Rows go up in the picture's order, bottom row first.
    void image(const Graphics::Image &img, bool srgb) override;
    // The same, with the pixels taken from offset 0 of the bound
    // PIXEL_UNPACK_BUFFER when from_buffer is set.
    void image(const Graphics::Image &img, bool srgb, bool from_buffer);

    unsigned get_width() const { return width; }
    unsigned get_height() const { return height; }
    unsigned get_levels() const { return levels; }
    // The full chain of the larger side; 0 without storage.
    unsigned get_n_levels() const;
    // Each side shifted right by the level, a zero side raised to 1 unless
    // both are 0.
    void get_level_size(unsigned level, unsigned &w, unsigned &h) const;

private:
    unsigned width = 0;
    unsigned height = 0;
    unsigned levels = 0;
    unsigned allocated = 0;
};

// Loads a picture into the texture in four steps, so that decoding and the
// copy into GL memory can run on a loading thread: 0 decodes the stream
// (any thread); 1 gives the pixel buffer storage and maps it (GL thread); 2
// copies the pixels into the mapping (any thread); 3 unmaps, then uploads
// from the buffer into the texture, making its GL object when it has none
// (GL thread). When OpenGL reports the mapped contents lost, step 3 goes
// back to step 1. PIXEL_UNPACK_BUFFER is unbound after step 3 whatever
// happened. An empty picture maps nothing, and its upload fails as storage
// of a zero side does.
//
// Owns its pixel buffer and decoded picture; the texture and the stream are
// the caller's and must outlive it. Never run two steps at once.
class Texture2D::AsyncLoader: public Resource::AsyncLoader {
public:
    // Requires GL_ARB_vertex_buffer_object and GL_ARB_pixel_buffer_object.
    AsyncLoader(Texture2D &texture, IO::Seekable &stream);

    // True before steps 1 and 3.
    bool needs_sync() const override { return step == 1 || step == 3; }
    // True once step 3 has run.
    bool process() override;
    void set_srgb(bool srgb) { this->srgb = srgb; }

private:
    Texture2D &texture;
    IO::Seekable &stream;
    bool srgb = false;
    // Declared before the picture, so that the picture goes first.
    Buffer pixels;
    void *mapped = nullptr;
    Graphics::Image picture;
    unsigned byte_count = 0;
    int step = 0;
};

// Adds to the texture keywords: raw_data (the bytes of level 0 in the
// storage's base format, rows laid out as the current unpack state says)
// and storage (format, width, height) with the full chain.
class Texture2D::Loader: public DataFile::DerivedObjectLoader<Texture2D, Texture::Loader> {
public:
    explicit Loader(Texture2D &texture);
    Loader(Texture2D &texture, DataFile::Collection &collection);

private:
    void bind();
    void raw_data(const std::string &bytes);
    void storage(PixelFormat fmt, unsigned width, unsigned height);
};

} // namespace Orv::GL
