/*
 * Keeps a cube map's size, level count and per-level allocation bits, and turns storage,
 * allocation and uploads into per-face GL calls. storage only records the format and size.
 * allocate, image and sub_image then take one of two paths. With ARB_texture_storage, each upload
 * becomes a sub-image update that first makes immutable storage for all levels and faces. Without
 * it, each face level is made by glTexImage2D. The picture overloads check the picture's shape,
 * set missing storage from it and pass its rows under the picture's own unpack state.
 */
#include "gl/texture_cube.h"

#include "gl/exceptions.h"
#include "gl/extensions/arb_texture_cube_map.h"
#include "gl/extensions/arb_texture_storage.h"
#include "gl/require.h"
#include "gl/tokens.h"
#include "images/image.h"

#include <stdexcept>

namespace Orv::GL {

namespace {

using Direction = LinAl::Vector<float, 3>;

// Names for the data-file text of a face; read_token searches the whole table, so its order plays
// no part in lookups.
const Token face_tokens[] = {
    {"POSITIVE_X", POSITIVE_X}, {"NEGATIVE_X", NEGATIVE_X}, {"POSITIVE_Y", POSITIVE_Y},
    {"NEGATIVE_Y", NEGATIVE_Y}, {"POSITIVE_Z", POSITIVE_Z}, {"NEGATIVE_Z", NEGATIVE_Z},
};

// Constant-initialised, so ready before any constructor runs.
constexpr Direction face_directions[6] = {
    {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
    {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f},
};

// The s and t directions of each face, as indices of face directions.
constexpr unsigned char coordinate_directions[6][2] = {{5, 3}, {4, 3}, {0, 4}, {0, 5}, {0, 3}, {1, 3}};

} // namespace

void operator<<(LexicalConverter &c, TextureCubeFace face)
{
    write_token(c, face, face_tokens, "TextureCubeFace");
}

void operator>>(const LexicalConverter &c, TextureCubeFace &face)
{
    // An unknown token throws before the assignment, so face keeps its old value.
    face = static_cast<TextureCubeFace>(read_token(c, face_tokens, "TextureCubeFace"));
}

TextureCube::TextureCube() : Texture(GL_TEXTURE_CUBE_MAP)
{
    // A function-local static: the check runs on the first construction, and runs again only if it
    // threw.
    static const Require cube_map(ARB_texture_cube_map);
}

std::uint64_t TextureCube::get_data_size() const
{
    // Without a GL object the texture holds no data.
    if (!id)
        return 0;
    // Counts level 0 of the six faces only. The cast makes the product 64-bit before it can wrap:
    // a 256 cube with 4-byte pixels gives 6 × 256 × 256 × 4 = 1572864.
    return 6 * std::uint64_t(size) * size * get_pixel_size(format);
}

void TextureCube::storage(PixelFormat fmt, unsigned s, unsigned n)
{
    if (size)
        throw invalid_operation("TextureCube::storage");
    if (!s)
        throw std::invalid_argument("TextureCube::storage");
    // Nothing reaches GL here; allocate makes the storage when a level is first used.
    set_internal_format(fmt);
    size = s;
    levels = level_count(n, s);
}

void TextureCube::allocate(unsigned level)
{
    if (!size)
        throw invalid_operation("TextureCube::allocate");
    if (level >= levels)
        throw std::invalid_argument("TextureCube::allocate");
    // A set bit means the level already exists for all six faces.
    if (allocated & (1u << level))
        return;
    // Immutable storage covers every level of every face in one call, so all level bits are set at
    // once.
    if (ARB_texture_storage) {
        EditScope scope(*this);
        glTexStorage2D(target, levels, format, size, size);
        allocated = level_bits(levels);
        return;
    }
    // Without it, each face of the level is made by an upload of no data in the base format. Depth
    // takes a 16-bit integer type, the rest bytes. Each such upload sets the level's bit.
    const PixelFormat base = get_base_pixelformat(format);
    for (unsigned i = 0; i < 6; ++i)
        image(enumerate_faces(i), level, base, base == DEPTH_COMPONENT ? UNSIGNED_SHORT : UNSIGNED_BYTE, nullptr);
}

void TextureCube::image(TextureCubeFace face, unsigned level, PixelFormat fmt, DataType type, const void *data)
{
    if (!size)
        throw invalid_operation("TextureCube::image");
    // For size 256, level 3 is 32 and level 9 is 0.
    const unsigned s = get_level_size(level);
    if (!s)
        throw std::out_of_range("TextureCube::image");
    // Storage made by glTexStorage2D cannot be redefined, so the whole level is written as a
    // sub-image, which allocates first.
    if (ARB_texture_storage) {
        sub_image(face, level, 0, 0, s, s, fmt, type, data);
        return;
    }
    {
        EditScope scope(*this);
        // The internal format stays the storage's; fmt only describes the data read from memory.
        glTexImage2D(face, level, format, s, s, 0, transfer_format(fmt), type, data);
    }
    allocated |= 1u << level;
    // When generates_mipmaps holds, a level-0 upload generates the chain, and every level of the
    // full chain is marked as made.
    if (level == 0 && generates_mipmaps()) {
        generate_mipmap();
        allocated |= level_bits(get_n_levels());
    }
}

void TextureCube::sub_image(TextureCubeFace face, unsigned level, int x, int y, unsigned w, unsigned h,
                            PixelFormat fmt, DataType type, const void *data)
{
    if (!size)
        throw invalid_operation("TextureCube::sub_image");
    {
        // The scope opens before allocate so both GL calls run with the cube map bound; allocate
        // opens its own scope inside this one.
        EditScope scope(*this);
        allocate(level);
        glTexSubImage2D(face, level, x, y, w, h, transfer_format(fmt), type, data);
    }
    // Only level-0 changes are reported to Texture.
    if (level == 0)
        uploaded_level_zero();
}

void TextureCube::image(TextureCubeFace face, const Graphics::Image &img, bool srgb)
{
    const unsigned side = img.get_width();
    // Checked before storage is set, so a rejected picture leaves the texture without storage.
    if (img.get_height() != side || (size && side != size))
        throw incompatible_data("TextureCube::image");
    const PixelFormat transfer = pixelformat_from_graphics(img.get_format());
    // The levels argument defaults to 0 here, which gives the full chain.
    if (!size)
        storage(storage_pixelformat_from_graphics(img.get_format(), srgb), side);
    // The unpack state comes from the picture's layout and holds only for the upload below.
    const PixelStore store = PixelStore::from_image(img);
    UnpackScope unpack(store);
    image(face, 0, transfer, UNSIGNED_BYTE, img.get_pixels());
}

void TextureCube::image(const Graphics::Image &img, bool srgb)
{
    const unsigned side = img.get_width();
    // The 64-bit product keeps a huge width from wrapping around and passing the height check.
    if (img.get_height() != 6 * std::uint64_t(side) || (size && side != size))
        throw incompatible_data("TextureCube::image");
    const PixelFormat transfer = pixelformat_from_graphics(img.get_format());
    // Unlike the one-face overload, this one takes its level count from image_levels.
    if (!size)
        storage(storage_pixelformat_from_graphics(img.get_format(), srgb), side, image_levels());
    const PixelStore store = PixelStore::from_image(img);
    UnpackScope unpack(store);
    // Each face spans size rows of the picture's stride. A 128-wide picture with a 512-byte stride
    // gives 65536 bytes per face, so face 2 starts 131072 bytes in.
    const std::size_t face_bytes = std::size_t(size) * img.get_stride();
    for (unsigned i = 0; i < 6; ++i)
        image(enumerate_faces(i), 0, transfer, UNSIGNED_BYTE, img.get_pixels() + i * face_bytes);
}

unsigned TextureCube::get_n_levels() const
{
    return size ? full_chain(size) : 0;
}

unsigned TextureCube::get_level_size(unsigned level) const
{
    // A shift of 32 or more would be undefined for a 32-bit unsigned, so such levels give 0
    // directly.
    return level < 32 ? size >> level : 0;
}

TextureCubeFace TextureCube::enumerate_faces(unsigned index)
{
    if (index > 5)
        throw std::out_of_range("TextureCube::enumerate_faces");
    // The six GL face constants are consecutive with POSITIVE_X first, so index 2 gives
    // POSITIVE_Y.
    return static_cast<TextureCubeFace>(POSITIVE_X + index);
}

unsigned TextureCube::get_face_index(TextureCubeFace face)
{
    if (face < POSITIVE_X || face > NEGATIVE_Z)
        throw std::invalid_argument("TextureCube::get_face_index");
    // POSITIVE_X gives 0 and NEGATIVE_Z gives 5, matching the rows of the direction tables.
    return face - POSITIVE_X;
}

const LinAl::Vector<float, 3> &TextureCube::get_face_direction(TextureCubeFace face)
{
    return face_directions[get_face_index(face)];
}

const LinAl::Vector<float, 3> &TextureCube::get_s_direction(TextureCubeFace face)
{
    // For POSITIVE_X the row holds 5 and 3, so s grows along -Z and t along -Y.
    return face_directions[coordinate_directions[get_face_index(face)][0]];
}

const LinAl::Vector<float, 3> &TextureCube::get_t_direction(TextureCubeFace face)
{
    return face_directions[coordinate_directions[get_face_index(face)][1]];
}

LinAl::Vector<float, 3> TextureCube::get_texel_direction(TextureCubeFace face, unsigned u, unsigned v) const
{
    // The face is checked first, so a bad face throws invalid_argument even without storage.
    const unsigned index = get_face_index(face);
    // Without a size every texel would lie at infinity.
    if (!size)
        throw invalid_operation("TextureCube::get_texel_direction");
    const float n = float(size);
    // Maps texel centres onto [-1, 1]. For size 4, u 0 gives -0.75 and u 3 gives 0.75. For
    // POSITIVE_X, texel (0, 0) then points along (1, 0.75, 0.75).
    const float sc = (float(u) + 0.5f) * 2.0f / n - 1.0f;
    const float tc = (float(v) + 0.5f) * 2.0f / n - 1.0f;
    return face_directions[index] + face_directions[coordinate_directions[index][0]] * sc +
           face_directions[coordinate_directions[index][1]] * tc;
}

TextureCube::Loader::Loader(TextureCube &texture) : DerivedObjectLoader(texture)
{
    // Runs after the base loader's constructor, adding the face keywords to the ones it
    // registered.
    bind();
}

TextureCube::Loader::Loader(TextureCube &texture, DataFile::Collection &collection)
    : DerivedObjectLoader(texture, collection)
{
    bind();
}

void TextureCube::Loader::bind()
{
    // external_image and image_data reuse the texture-wide keyword names, but take a face as their
    // first argument.
    add("external_image", &Loader::external_image);
    add("image_data", &Loader::image_data);
    add("raw_data", &Loader::raw_data);
    add("storage", &Loader::storage);
}

void TextureCube::Loader::external_image(TextureCubeFace face, const std::string &name)
{
    Graphics::Image img;
    read_image(name, img);
    get_object().image(face, img, get_srgb());
}

void TextureCube::Loader::image_data(TextureCubeFace face, const std::string &bytes)
{
    Graphics::Image img;
    decode_image(bytes, img);
    get_object().image(face, img, get_srgb());
}

void TextureCube::Loader::raw_data(TextureCubeFace face, const std::string &bytes)
{
    TextureCube &texture = get_object();
    // Both dimensions are the storage's side. Without storage the side is 0 here, and image
    // rejects the upload with invalid_operation.
    const PixelFormat fmt = texture.raw_data_format(bytes, texture.size, texture.size, 0, "TextureCube::image");
    texture.image(face, 0, fmt, UNSIGNED_BYTE, bytes.data());
}

void TextureCube::Loader::storage(PixelFormat fmt, unsigned s)
{
    // Only two arguments, so the level count defaults to 0, the full chain.
    get_object().storage(fmt, s);
}

} // namespace Orv::GL
