#pragma once
// How pixel data to upload lies in memory: row length, image height, the
// pixels, rows and images to skip and the row alignment (OpenGL's unpack
// parameters).
//
// OpenGL holds the values of one pixel store at a time, the current one.
// Binding another sends all its values with glPixelStorei; binding the
// current one makes no call. Setters change the object and, only while it
// is current, send their own parameters. Image height and skipped images
// are sent only with GL_EXT_texture3D. A default instance with OpenGL's
// initial values is made on first use and kept until exit; destroying the
// current pixel store binds it. Class-wide state: the GL thread only.

#include "gl/bindable.h"

namespace Orv::Graphics {
class Image;
}

namespace Orv::GL {

class PixelStore: public Bindable<PixelStore> {
public:
    // OpenGL's initial values: everything 0, alignment 4.
    PixelStore();
    // A copy is not current (see Bindable).
    PixelStore(const PixelStore &) = default;
    PixelStore &operator=(const PixelStore &) = default;
    ~PixelStore();

    // A new, unbound pixel store for uploading the image: rows of the
    // image's stride, aligned to the largest power of two up to 8 that
    // divides it. std::invalid_argument "pixelformat_from_graphics" for a
    // format without an upload format; unsupported_extension
    // "GL_EXT_unpack_subimage".
    static PixelStore from_image(const Graphics::Image &image);

    // Row length and image height; unsupported_extension
    // "GL_EXT_unpack_subimage" before anything changes.
    void set_canvas_size(int width, int height);
    // Skipped pixels, rows and images; unsupported_extension
    // "GL_EXT_unpack_subimage", and "GL_EXT_texture3D" when z is not 0,
    // before anything changes.
    void set_offset(int x, int y, int z);
    // Unchecked: OpenGL refuses anything but 1, 2, 4 and 8 when it is sent.
    void set_alignment(int alignment);

    int get_row_length() const { return row_length; }
    int get_image_height() const { return image_height; }
    int get_skip_pixels() const { return skip_pixels; }
    int get_skip_rows() const { return skip_rows; }
    int get_skip_images() const { return skip_images; }
    int get_alignment() const { return alignment; }

    void bind() const;
    // Binds the default instance, so that OpenGL holds the defaults again.
    static void unbind();
    static const PixelStore &get_default();

private:
    struct DefaultTag {};
    explicit PixelStore(DefaultTag);

    void send_all() const;

    int row_length = 0;
    int image_height = 0;
    int skip_pixels = 0;
    int skip_rows = 0;
    int skip_images = 0;
    int alignment = 4;

    // Set while the default instance exists.
    static inline const PixelStore *default_instance = nullptr;
};

} // namespace Orv::GL
