#include "gl/pixel_store.h"

#include "gl/extensions/ext_texture3d.h"
#include "gl/extensions/ext_unpack_subimage.h"
#include "gl/opengl.h"
#include "gl/pixel_format.h"
#include "gl/require.h"
#include "images/image.h"

#include <cstdint>

namespace Orv::GL {

namespace {

void require_unpack_subimage()
{
    static const Require unpack_subimage(EXT_unpack_subimage);
}

} // namespace

PixelStore::PixelStore() = default;

PixelStore::PixelStore(DefaultTag)
{
    default_instance = this;
}

PixelStore::~PixelStore()
{
    // The default instance goes at exit. Whatever is current then must not
    // bind it later from its own destructor: OpenGL keeps its values and no
    // pixel store is current any more. Any other current one is unbound by
    // Bindable, which binds the default instance.
    if (this == default_instance) {
        default_instance = nullptr;
        set_current(nullptr);
    }
}

PixelStore PixelStore::from_image(const Graphics::Image &image)
{
    const unsigned components = get_component_count(pixelformat_from_graphics(image.get_format()));
    require_unpack_subimage();
    PixelStore store;
    const std::uint32_t stride = image.get_stride();
    store.row_length = int(stride / components);
    // The largest power of two up to 8 that divides the stride; an empty
    // image (stride 0) gets 8 like any multiple of 8.
    store.alignment = 8;
    while (stride % store.alignment)
        store.alignment /= 2;
    return store;
}

void PixelStore::set_canvas_size(int width, int height)
{
    require_unpack_subimage();
    row_length = width;
    image_height = height;
    if (current() != this)
        return;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    if (EXT_texture3D)
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, image_height);
}

void PixelStore::set_offset(int x, int y, int z)
{
    require_unpack_subimage();
    if (z) {
        static const Require texture3d(EXT_texture3D);
    }
    skip_pixels = x;
    skip_rows = y;
    skip_images = z;
    if (current() != this)
        return;
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
    if (EXT_texture3D)
        glPixelStorei(GL_UNPACK_SKIP_IMAGES, skip_images);
}

void PixelStore::set_alignment(int a)
{
    alignment = a;
    if (current() == this)
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void PixelStore::bind() const
{
    if (current() == this)
        return;
    send_all();
    set_current(this);
}

void PixelStore::unbind()
{
    get_default().bind();
}

const PixelStore &PixelStore::get_default()
{
    static const PixelStore instance{DefaultTag()};
    return instance;
}

void PixelStore::send_all() const
{
    const bool texture3d = bool(EXT_texture3D);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
    if (texture3d)
        glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, image_height);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skip_pixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skip_rows);
    if (texture3d)
        glPixelStorei(GL_UNPACK_SKIP_IMAGES, skip_images);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

} // namespace Orv::GL
