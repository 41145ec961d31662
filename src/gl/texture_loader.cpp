/*
 * Binds the data-file keywords of Texture::Loader, each passing its argument to the matching
 * setter of the texture. The image keywords read a picture either from a collection entry or from
 * bytes given inline. The sRGB choice is fixed when the loader is made and passed to each picture
 * upload.
 */
#include "gl/resources.h"
#include "gl/texture.h"

#include "images/image.h"
#include "io/seekable.h"
#include "io/file.h"
#include "io/memory.h"

#include <memory>

namespace Orv::GL {

Texture::Loader::Loader(Texture &texture) : CollectionObjectLoader(texture)
{
    bind();
}

Texture::Loader::Loader(Texture &texture, DataFile::Collection &collection)
    : CollectionObjectLoader(texture, collection)
{
    // The collection need not be a Resources; in that case sRGB conversion stays off.
    const Resources *resources = dynamic_cast<const Resources *>(&collection);
    srgb = resources && resources->get_srgb_conversion();
    bind();
}

void Texture::Loader::bind()
{
    add("external_image", &Loader::external_image);
    add("filter", &Loader::filter);
    add("generate_mipmap", &Loader::generate_mipmap);
    add("image_data", &Loader::image_data);
    add("mag_filter", &Loader::mag_filter);
    add("max_anisotropy", &Loader::max_anisotropy);
    add("min_filter", &Loader::min_filter);
    add("mipmap_levels", &Loader::mipmap_levels);
    add("wrap", &Loader::wrap);
    add("wrap_r", &Loader::wrap_r);
    add("wrap_s", &Loader::wrap_s);
    add("wrap_t", &Loader::wrap_t);
}

void Texture::Loader::read_image(const std::string &name, Graphics::Image &img) const
{
    // The stream is owned here and released once the picture is read or loading throws.
    const std::unique_ptr<IO::Seekable> stream(get_collection().open_raw(name));
    // A null stream means the collection has no entry of that name.
    if (!stream)
        throw IO::file_not_found(name);
    img.load_io(*stream);
}

void Texture::Loader::decode_image(const std::string &bytes, Graphics::Image &img)
{
    // The picture file is decoded straight from the keyword's argument, with no collection lookup.
    IO::Memory stream(bytes.data(), bytes.size());
    img.load_io(stream);
}

void Texture::Loader::external_image(const std::string &name)
{
    Graphics::Image img;
    read_image(name, img);
    // image is virtual, so this reaches the texture type's own whole-picture upload.
    get_object().image(img, srgb);
}

void Texture::Loader::image_data(const std::string &bytes)
{
    Graphics::Image img;
    decode_image(bytes, img);
    get_object().image(img, srgb);
}

void Texture::Loader::filter(TextureFilter f)
{
    get_object().set_filter(f);
}

void Texture::Loader::generate_mipmap(bool g)
{
    get_object().set_generate_mipmap(g);
}

void Texture::Loader::mag_filter(TextureFilter f)
{
    get_object().set_mag_filter(f);
}

void Texture::Loader::max_anisotropy(float a)
{
    get_object().set_max_anisotropy(a);
}

void Texture::Loader::min_filter(TextureFilter f)
{
    get_object().set_min_filter(f);
}

void Texture::Loader::mipmap_levels(unsigned n)
{
    get_object().set_mipmap_levels(n);
}

void Texture::Loader::wrap(TextureWrap w)
{
    get_object().set_wrap(w);
}

void Texture::Loader::wrap_r(TextureWrap w)
{
    get_object().set_wrap_r(w);
}

void Texture::Loader::wrap_s(TextureWrap w)
{
    get_object().set_wrap_s(w);
}

void Texture::Loader::wrap_t(TextureWrap w)
{
    get_object().set_wrap_t(w);
}

} // namespace Orv::GL
