#pragma once
// What the post-processor tests share: a float source image and depth put
// through a post-processor's render into a target of their own, read back
// as floats.

#include "gl_harness.h"

#include "gl/bind_restore.h"
#include "gl/framebuffer.h"
#include "gl/render/post_processor.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/texture2d.h"

#include <vector>

namespace Orv::GL::Testing {

// RGB floats, row by row from the bottom.
using Image = std::vector<float>;

struct Source {
    Source(unsigned w, unsigned h) :
        width(w), height(h), color(w, h, (RENDER_COLOR, RGB16F)), depth(w, h, RENDER_DEPTH)
    {
    }

    void set_color(const Image &rgb) { color.get_target_texture(0).image(0, RGB, FLOAT, rgb.data()); }
    void set_depth(const std::vector<float> &values)
    {
        depth.get_target_texture(0).image(0, DEPTH_COMPONENT, FLOAT, values.data());
    }

    unsigned width;
    unsigned height;
    RenderTarget color;
    RenderTarget depth;
};

// The whole output as RGB floats; a camera when given.
inline Image run(PostProcessor &processor, Source &source, const RenderTargetFormat &output_format,
                 const Camera *camera = nullptr)
{
    RenderTarget output(source.width, source.height, output_format);
    Image result(3 * source.width * source.height);
    BindRestore<Framebuffer> bound(&output.get_framebuffer());
    Renderer renderer(camera);
    processor.render(renderer, source.color.get_target_texture(0), source.depth.get_target_texture(0));
    renderer.end();
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glReadPixels(0, 0, source.width, source.height, GL_RGB, GL_FLOAT, result.data());
    return result;
}

inline Image run(PostProcessor &processor, Source &source, const Camera *camera = nullptr)
{
    return run(processor, source, (RENDER_COLOR, RGBA32F), camera);
}

} // namespace Orv::GL::Testing
