#pragma once
// A cube map: six square faces of one size sharing one set of levels, and
// the geometry of the faces.
//
// Storage is recorded without a GL call; a level gets GL storage on first
// use for all six faces together (one allocated bit per level). Every
// storage and upload call binds the cube map on unit 0 for its length (the
// edit scope of Texture), also where direct state access exists: faces are
// addressed by their own targets. Parameters, binding and mipmap generation
// are Texture's. Loads at once only (no stepped loader).

#include "core/vector.h"
#include "gl/data_type.h"
#include "gl/texture.h"
#include "datafile/derived_object_loader.h"

namespace Orv::GL {

// The faces, in face order (index 0 to 5).
enum TextureCubeFace: GLenum {
    POSITIVE_X = GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    NEGATIVE_X = GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
    POSITIVE_Y = GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    NEGATIVE_Y = GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    POSITIVE_Z = GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
    NEGATIVE_Z = GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

void operator<<(LexicalConverter &c, TextureCubeFace face);
// Exact tokens only; lexical_error "conversion of '<text>' to
// TextureCubeFace".
void operator>>(const LexicalConverter &c, TextureCubeFace &face);

class TextureCube: public Texture {
public:
    class Loader;

    // unsupported_extension "GL_ARB_texture_cube_map" without it.
    TextureCube();

    Resource::AsyncLoader *load(IO::Seekable &, const Resources *) override { return nullptr; }
    std::uint64_t get_data_size() const override;
    void unload() override {}

    // invalid_operation "TextureCube::storage" when storage is set;
    // std::invalid_argument "TextureCube::storage" for size 0. levels 0 (or
    // more than the full chain) gives the full chain.
    void storage(PixelFormat fmt, unsigned size, unsigned levels = 0);
    // The level of all six faces: invalid_operation "TextureCube::allocate"
    // without storage, std::invalid_argument "TextureCube::allocate" beyond
    // the level count.
    void allocate(unsigned level);
    // One face of one level: invalid_operation "TextureCube::image" without
    // storage, std::out_of_range "TextureCube::image" beyond the chain. data
    // is read under the current unpack state.
    void image(TextureCubeFace face, unsigned level, PixelFormat fmt, DataType type, const void *data);
    // invalid_operation "TextureCube::sub_image" without storage.
    void sub_image(TextureCubeFace face, unsigned level, int x, int y, unsigned width, unsigned height,
                   PixelFormat fmt, DataType type, const void *data);
    // Level 0 of one face from a square picture, which sets missing storage
    // with the full chain; incompatible_data "TextureCube::image" for a
    // picture that is not square or not of the storage's size.
    void image(TextureCubeFace face, const Graphics::Image &img, bool srgb);
    // Level 0 of all faces from a column of six squares: from the bottom of
    // the picture up, the faces in face order. incompatible_data
    // "TextureCube::image" unless the height is six times the width and the
    // width the storage's size.
    void image(const Graphics::Image &img, bool srgb) override;

    unsigned get_size() const { return size; }
    unsigned get_levels() const { return levels; }
    // The full chain of the size; 0 without storage.
    unsigned get_n_levels() const;
    // The size shifted right by the level (0 past the chain).
    unsigned get_level_size(unsigned level) const;

    // std::out_of_range "TextureCube::enumerate_faces" above 5.
    static TextureCubeFace enumerate_faces(unsigned index);
    // These throw std::invalid_argument "TextureCube::get_face_index" for a
    // value that is no face.
    static unsigned get_face_index(TextureCubeFace face);
    // The axis the face looks along, and the directions in which its s and t
    // coordinates grow.
    static const LinAl::Vector<float, 3> &get_face_direction(TextureCubeFace face);
    static const LinAl::Vector<float, 3> &get_s_direction(TextureCubeFace face);
    static const LinAl::Vector<float, 3> &get_t_direction(TextureCubeFace face);
    // The direction through the centre of texel (u, v) of level 0, not
    // normalised: the face direction plus the s and t directions scaled to
    // [-1, 1]. invalid_operation "TextureCube::get_texel_direction" without
    // storage.
    LinAl::Vector<float, 3> get_texel_direction(TextureCubeFace face, unsigned u, unsigned v) const;

private:
    unsigned size = 0;
    unsigned levels = 0;
    unsigned allocated = 0;
};

// Adds to the texture keywords, each with a face first: external_image (a
// picture of the collection), image_data (the bytes of a picture file),
// raw_data (the bytes of the face's level 0 in the storage's base format);
// and storage (format, size) with the full chain.
class TextureCube::Loader: public DataFile::DerivedObjectLoader<TextureCube, Texture::Loader> {
public:
    explicit Loader(TextureCube &texture);
    Loader(TextureCube &texture, DataFile::Collection &collection);

private:
    void bind();
    void external_image(TextureCubeFace face, const std::string &name);
    void image_data(TextureCubeFace face, const std::string &bytes);
    void raw_data(TextureCubeFace face, const std::string &bytes);
    void storage(PixelFormat fmt, unsigned size);
};

} // namespace Orv::GL
