/*
 * Implements the two-dimensional texture. storage() only records the format, size and level count.
 * GL storage appears when allocate() first runs for a level: either the whole chain at once
 * through GL_ARB_texture_storage, or one level at a time through glTexImage2D with no data. The
 * allocated bit mask is the state these calls share, and unload() clears it. image() goes through
 * sub_image() when immutable storage exists, and sub_image() allocates its level before writing.
 * AsyncLoader splits a picture load into steps and ends in image() with from_buffer set.
 */
#include "gl/texture2d.h"

#include "gl/calls.h"
#include "gl/exceptions.h"
#include "gl/resources.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_texture_storage.h"
#include "images/image.h"
#include "strings/format.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace Orv::GL {

Texture2D::Texture2D(ResourceManager *manager) : Texture(GL_TEXTURE_2D, manager) {}

Texture2D::~Texture2D()
{
    set_manager(nullptr);
}

Resource::AsyncLoader *Texture2D::load(IO::Seekable &stream, const Resources *collection)
{
    auto *loader = new AsyncLoader(*this, stream);
    // Without a collection the picture is taken as not sRGB.
    loader->set_srgb(collection && collection->get_srgb_conversion());
    return loader;
}

std::uint64_t Texture2D::get_data_size() const
{
    // A texture with no GL object counts as holding no memory. Otherwise only level 0 is counted:
    // 256 x 128 at a pixel size of 4 gives 131072.
    if (!id)
        return 0;
    return std::uint64_t(width) * height * get_pixel_size(format);
}

void Texture2D::unload()
{
    delete_id();
    // The next GL object starts without storage, so the mask is emptied and every parameter is
    // marked to be sent again.
    allocated = 0;
    pending = ALL_PARAMETERS;
}

void Texture2D::storage(PixelFormat fmt, unsigned w, unsigned h, unsigned n)
{
    // width doubles as the flag that storage is set, since storage never accepts a zero side.
    if (width)
        throw invalid_operation("Texture2D::storage");
    if (!w || !h)
        throw std::invalid_argument("Texture2D::storage");
    // The driver would refuse the storage with an error nobody asks for, and
    // the texture would sample black. Every context from GL 3.0 holds 1024,
    // so smaller textures need no query.
    if (std::max(w, h) > 1024) {
        // Static, so the limit is asked once for all 2D textures, in the context current at the
        // first large request. A negative reply is clamped to 0, which refuses every side above
        // 1024.
        static const unsigned largest = unsigned(std::max(get_i(GL_MAX_TEXTURE_SIZE), 0));
        if (std::max(w, h) > largest)
            throw std::out_of_range(
                Orv::format("%u x %u is larger than the driver's largest texture, %u", w, h, largest));
    }
    set_internal_format(fmt);
    width = w;
    height = h;
    // The chain follows the larger side. With n 0, a 300 x 100 texture gets the full chain of 300,
    // down to 1.
    levels = level_count(n, std::max(w, h));
}

void Texture2D::allocate(unsigned level)
{
    if (!width)
        throw invalid_operation("Texture2D::allocate");
    if (level >= levels)
        throw std::invalid_argument("Texture2D::allocate");
    // A level that already has storage returns at once, so repeated sub_image calls allocate it
    // only once.
    if (allocated & (1u << level))
        return;
    // Immutable storage covers every level in one call, so the mask is filled for all levels,
    // whichever level was asked for.
    if (ARB_texture_storage) {
        if (direct_access()) {
            glTextureStorage2D(id, levels, format, width, height);
        } else {
            EditScope scope(*this);
            glTexStorage2D(target, levels, format, width, height);
        }
        allocated = level_bits(levels);
        return;
    }
    // Without immutable storage the level gets its storage from an upload of null data in the base
    // format. Depth formats use UNSIGNED_SHORT as the transfer type and all others UNSIGNED_BYTE.
    const PixelFormat base = get_base_pixelformat(format);
    image(level, base, base == DEPTH_COMPONENT ? UNSIGNED_SHORT : UNSIGNED_BYTE, nullptr);
}

void Texture2D::image(unsigned level, PixelFormat fmt, DataType type, const void *data)
{
    if (!width)
        throw invalid_operation("Texture2D::image");
    unsigned w, h;
    get_level_size(level, w, h);
    // glTexImage2D is refused on immutable storage, so the whole level goes through sub_image,
    // which allocates the chain first.
    if (ARB_texture_storage) {
        sub_image(level, 0, 0, w, h, fmt, type, data);
        return;
    }
    {
        EditScope scope(*this);
        glTexImage2D(target, level, format, w, h, 0, transfer_format(fmt), type, data);
    }
    // Levels from 32 on do not fit in the mask and are not recorded.
    if (level < 32)
        allocated |= 1u << level;
    // Generating mipmaps fills every level of the full chain, so all of them are marked, not just
    // the stored level count.
    if (level == 0 && generates_mipmaps()) {
        generate_mipmap();
        allocated |= level_bits(get_n_levels());
    }
}

void Texture2D::sub_image(unsigned level, int x, int y, unsigned w, unsigned h, PixelFormat fmt, DataType type,
                          const void *data)
{
    if (!width)
        throw invalid_operation("Texture2D::sub_image");
    {
        // The bound-target path needs the edit scope; direct access names the object by its id
        // instead.
        std::optional<EditScope> scope;
        if (!direct_access())
            scope.emplace(*this);
        allocate(level);
        const GLenum transfer = transfer_format(fmt);
        if (direct_access())
            glTextureSubImage2D(id, level, x, y, w, h, transfer, type, data);
        else
            glTexSubImage2D(target, level, x, y, w, h, transfer, type, data);
    }
    if (level == 0)
        uploaded_level_zero();
}

void Texture2D::image(const Graphics::Image &img, bool srgb)
{
    image(img, srgb, false);
}

void Texture2D::image(const Graphics::Image &img, bool srgb, bool from_buffer)
{
    // New storage takes the picture's size, an sRGB-aware storage format and image_levels() as its
    // count. The transfer format follows the picture's own layout.
    const PixelFormat transfer = pixelformat_from_graphics(img.get_format());
    if (!width)
        storage(storage_pixelformat_from_graphics(img.get_format(), srgb), img.get_width(), img.get_height(),
                image_levels());
    else if (img.get_width() != width || img.get_height() != height)
        throw incompatible_data("Texture2D::image");
    const PixelStore store = PixelStore::from_image(img);
    UnpackScope unpack(store);
    // A null pointer with a bound PIXEL_UNPACK_BUFFER makes GL read from offset 0 of that buffer.
    image(0, transfer, UNSIGNED_BYTE, from_buffer ? nullptr : img.get_pixels());
}

unsigned Texture2D::get_n_levels() const
{
    return width ? full_chain(std::max(width, height)) : 0;
}

void Texture2D::get_level_size(unsigned level, unsigned &w, unsigned &h) const
{
    // Shifting by 32 or more is undefined in C++, so those levels give 0 directly. 64 x 4 at level
    // 3 gives 8 x 0, which is raised to 8 x 1. At level 7 both sides are 0 and stay 0, which marks
    // a level past the chain.
    w = level < 32 ? width >> level : 0;
    h = level < 32 ? height >> level : 0;
    if (w || h) {
        w = std::max(w, 1u);
        h = std::max(h, 1u);
    }
}

Texture2D::AsyncLoader::AsyncLoader(Texture2D &texture, IO::Seekable &stream)
    : texture(texture), stream(stream), pixels(PIXEL_UNPACK_BUFFER)
{
}

bool Texture2D::AsyncLoader::process()
{
    // Each call runs one step and then advances. The call that finishes step 3 returns true, and
    // every later call returns true without doing any work.
    switch (step) {
    case 0:
        picture.load_io(stream);
        // The size is rows times stride: 100 rows with a stride of 400 give 40000 bytes.
        byte_count = picture.get_height() * picture.get_stride();
        break;
    case 1:
        // A mapping of 0 bytes gives no memory; there is nothing to copy.
        if (byte_count) {
            // The buffer gets storage without contents and is then mapped for writing.
            pixels.data(byte_count, nullptr);
            mapped = pixels.map(WRITE_ONLY);
        }
        break;
    case 2:
        if (byte_count)
            std::memcpy(mapped, picture.get_pixels(), byte_count);
        break;
    case 3: {
        // The upload in image reads from offset 0 of this bound buffer.
        pixels.bind_to(PIXEL_UNPACK_BUFFER);
        // Later uploads must read client memory again, whatever happens here.
        struct Unbind {
            ~Unbind() { Buffer::unbind_from(PIXEL_UNPACK_BUFFER); }
        } unbind;
        if (byte_count) {
            // The pointer is invalid after the unmap whatever its result.
            mapped = nullptr;
            if (!pixels.unmap()) {
                // step is set to 1 and returned before the increment, so the next call repeats
                // storage, mapping and copy. The Unbind guard still unbinds the buffer on this
                // path.
                step = 1;
                return false;
            }
        }
        // A managed texture gets its GL object only here, on the GL thread.
        if (!texture.id)
            texture.create_id();
        texture.image(picture, srgb, true);
        break;
    }
    default:
        return true;
    }
    return ++step == 4;
}

Texture2D::Loader::Loader(Texture2D &texture) : DerivedObjectLoader(texture)
{
    bind();
}

Texture2D::Loader::Loader(Texture2D &texture, DataFile::Collection &collection)
    : DerivedObjectLoader(texture, collection)
{
    bind();
}

void Texture2D::Loader::bind()
{
    add("raw_data", &Loader::raw_data);
    add("storage", &Loader::storage);
}

void Texture2D::Loader::raw_data(const std::string &bytes)
{
    Texture2D &texture = get_object();
    // The stored width and height are passed, with depth 0 for a flat texture, along with the name
    // used in its messages.
    const PixelFormat fmt = texture.raw_data_format(bytes, texture.width, texture.height, 0, "Texture2D::image");
    texture.image(0, fmt, UNSIGNED_BYTE, bytes.data());
}

void Texture2D::Loader::storage(PixelFormat fmt, unsigned w, unsigned h)
{
    // levels stays at its default 0, so storage set from a data file always has the full chain.
    get_object().storage(fmt, w, h);
}

} // namespace Orv::GL
