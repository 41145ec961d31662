/*
 * Renders the scroller's text into two alternating targets and lets display segments and demo
 * actions drive it. Each segment calls render from setup_frame: the first segment of a frame draws
 * into the other target, and every segment then takes that target's texture. finish_frame clears
 * the rendered flag so the next frame draws again. The actions change the text, the scroll
 * position or the background program when their segments start. set_text also rebuilds the text
 * mesh and measures the text's length from it.
 */
#include "demo/wall_scroller.h"

#include "datafile/collection.h"
#include "demoscene/demo.h"
#include "demoscene/resources.h"
#include "gl/bind_restore.h"
#include "gl/framebuffer.h"
#include "gl/matrix.h"
#include "gl/programs/program.h"
#include "gl/render/pushed_state.h"
#include "gl/render/render_pass.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/scene/font.h"
#include "gl/scene/mesh_builder.h"
#include "gl/scene/object.h"
#include "gl/texture2d.h"
#include "gl/vertex_format.h"
#include "stringcodec/utf8.h"
#include "strings/format.h"

#include <cmath>
#include <stdexcept>

using namespace Orv;
using namespace Orv::GL;

WallScroller::WallScroller(DataFile::Collection &resources, unsigned w, unsigned h)
    : width(w), height(h),
      font(*resources.get<Font>("tavrin.font")),
      text_mesh((TEXCOORD2, VERTEX2)),
      text_program(*resources.get<Program>("scroller.glsl")),
      background_mesh(*resources.get<Mesh>("effect2d.mesh"))
{
    // Both targets have the scroller's size, and so has the noise texture looked up below.
    for (auto &target: targets)
        target = std::make_unique<RenderTarget>(width, height, (RENDER_COLOR, RGB));
    camera.set_orthographic(static_cast<float>(width), static_cast<float>(height));
    camera.set_frustum_axis(1, 1);
    camera.set_depth_clip(-1, 1);
    // The sampler uniforms name units 0 and 1, matching the attach indices of
    // background_texturing.
    background_data.uniform("source", 0);
    background_data.uniform("noise", 1);
    // The name is built from the size: 350 × 19 asks for "350x19_ws.noise", which the resource
    // collection generates instead of reading.
    background_texturing.attach(1, resources.get<Texture2D>(format("%dx%d_ws.noise", static_cast<int>(width), static_cast<int>(height))));
}

WallScroller::~WallScroller() = default;

void WallScroller::set_text(const std::string &t)
{
    // Decoding first, so that a refused string leaves everything as it was.
    {
        StringCodec::Utf8::Decoder decoder(StringCodec::THROW);
        StringCodec::decode(decoder, t);
    }
    text = t;
    position = -int(width);
    text_mesh.clear();
    {
        MeshBuilder builder(text_mesh);
        // s maps the font's band onto the image height. Example: height 19, ascent 0.8 and descent
        // -0.2 give s = 19. The translation by -descent applies first, moving the descent to y = 0
        // and the ascent to 1, which then scale to 0 and 19.
        const float s = static_cast<float>(height) / (font.get_ascent() - font.get_descent());
        builder.matrix *= Matrix::scaling(Matrix::Vector3(s, s, s)) *
                          Matrix::translation(0, -font.get_descent(), 0);
        // A second decoder is needed for building, since the first one was used only to check the
        // string.
        StringCodec::Utf8::Decoder decoder(StringCodec::THROW);
        font.build_string(text, decoder, builder);
    }
    const unsigned count = text_mesh.get_n_vertices();
    // A text that yields no vertices, such as an empty one, gets length 0; the read below needs at
    // least one vertex.
    if (!count) {
        text_length = 0;
        return;
    }
    const VertexArray &vertices = text_mesh.get_vertices();
    // The last vertex's x is read straight from the interleaved data: stride floats per vertex,
    // then the offset of the VERTEX2 attribute.
    const float *last = vertices.get_data() + (count - 1) * vertices.get_stride();
    text_length = static_cast<int>(std::lround(last[vertices.get_format().offset(VERTEX2)]));
}

void WallScroller::set_background(const Program *program)
{
    background_program = program;
}

void WallScroller::render(Renderer &renderer)
{
    // Later calls in the same frame, one per further segment, return here, so every segment shows
    // the same image.
    if (rendered)
        return;
    // Flipping first makes current the target being drawn and leaves 1 - current holding the
    // previous frame's image, which the background reads.
    current = 1 - current;
    RenderTarget &target = *targets[current];
    BindRestore<Framebuffer> bound(&target.get_framebuffer());
    PushedState pushed(renderer);
    renderer.set_camera(camera);

    if (background_program) {
        PushedState background(renderer);
        background_texturing.attach(0, targets[1 - current]->get_target_texture(0));
        // The shader gets the text's span in image widths, widened by 2 pixels on each side.
        // Example: width 350, position 100 and text length 500 give b = -102/350 ≈ -0.291 and an
        // end of 504/350 + b ≈ 1.149.
        const float b = static_cast<float>(-position - 2) / static_cast<float>(width);
        background_data.uniform("blank_region", b,
                                static_cast<float>(text_length + 4) / static_cast<float>(width) + b);
        background_data.uniform("frame", frame_counter);
        renderer.set_texturing(&background_texturing);
        renderer.set_shader_program(background_program, &background_data);
        background_mesh.draw(renderer);
    } else {
        // Without a background the target must be cleared, since it still holds the image drawn
        // two frames ago.
        target.get_framebuffer().clear(GL_COLOR_BUFFER_BIT);
    }

    renderer.set_texture(&font.get_texture());
    renderer.set_shader_program(&text_program);
    renderer.transform(Matrix::translation(static_cast<float>(-position), 0, 0));
    text_mesh.draw(renderer);

    // The counter advances once per rendered frame, not once per call.
    ++frame_counter;
    rendered = true;
}

namespace {

const Texture &default_pass_texture(const Object &object)
{
    const Technique *technique = object.get_technique(0);
    if (technique && technique->has_pass(Tag())) {
        const Texturing *texturing = technique->get_pass(Tag()).get_texturing();
        if (texturing && texturing->get_attached_texture(0))
            return *texturing->get_attached_texture(0);
    }
    // Any missing link (technique, default pass, texturing or unit-0 texture) ends here.
    throw std::invalid_argument("WallScroller::Segment");
}

} // namespace

WallScroller::Segment::Segment(WallScroller &s, const Object &object, int offset)
    : ObjectInstance(object), scroller(s)
{
    // Unit 0 repeats the object's own texture, so it stays available when this texturing is set
    // for the default pass.
    texturing.attach(0, default_pass_texture(object));
    shader_data.uniform("diffuse_map", 1);
    shader_data.uniform("offset", offset, 0);
}

void WallScroller::Segment::setup_frame(Renderer &renderer)
{
    // Whichever segment comes first in the frame draws the scroller. The texture is taken after
    // render, so every segment gets the freshly drawn target.
    scroller.render(renderer);
    texturing.attach(1, scroller.targets[scroller.current]->get_target_texture(0));
}

void WallScroller::Segment::finish_frame()
{
    // Every segment resets the flag; by then render has already run for this frame.
    scroller.rendered = false;
}

void WallScroller::Segment::setup_render(Renderer &renderer, const Tag &tag) const
{
    // The object's own setup runs for every tag, while the scroller's data and texturing join only
    // the default pass.
    ObjectInstance::setup_render(renderer, tag);
    if (tag != Tag())
        return;
    renderer.add_shader_data(shader_data);
    renderer.set_texturing(&texturing);
}

WallScroller::Scroll::Scroll() : InterpolationAction(linear) {}

void WallScroller::Scroll::validate() const
{
    if (!scroller)
        throw std::logic_error("null scroller");
}

void WallScroller::Scroll::start(float start_beat, float length_beats)
{
    // from is read at start, so a scroll continues from wherever an earlier action or set_text
    // left the text.
    from = scroller->get_position();
    // Example: from -350, speed 20 and 8 beats give to = -350 + 160 = -190. With no end_position
    // and no positive speed, to becomes the text length.
    if (end_position >= 0)
        to = end_position;
    else if (speed > 0)
        to = static_cast<int>(static_cast<float>(from) + speed * length_beats);
    else
        to = scroller->get_text_length();
    InterpolationAction::start(start_beat, length_beats);
}

void WallScroller::Scroll::interpolate(float x, float)
{
    // x = 0 gives from and x = 1 gives to. The cast truncates toward zero: from -350 to -190 at x
    // = 0.33 gives -297.2, which is stored as -297.
    scroller->set_position(static_cast<int>(x * static_cast<float>(to) + static_cast<float>(from) * (1 - x)));
}

WallScroller::Scroll::Loader::Loader(Scroll &scroll, DemoScene::Demo &demo) : DerivedObjectLoader(scroll, demo)
{
    add("end_position", &Scroll::end_position);
    add("scroller", &Loader::scroller);
    add("speed", &Scroll::speed);
    add("through", &Loader::through);
}

void WallScroller::Scroll::Loader::scroller(const std::string &name)
{
    get_object().scroller = demo.get_thing<WallScroller>(name);
}

void WallScroller::Scroll::Loader::through()
{
    // "through" undoes an earlier end_position in the same block, but a positive speed still takes
    // precedence over the text length.
    get_object().end_position = -1;
}

void WallScroller::SetText::validate() const
{
    if (!scroller)
        throw std::logic_error("null scroller");
}

void WallScroller::SetText::start(float, float)
{
    // set_text's invalid_sequence passes on from here, and a valid text also sends the position
    // back to -width.
    scroller->set_text(text);
}

WallScroller::SetText::Loader::Loader(SetText &action, DemoScene::Demo &demo) : DerivedObjectLoader(action, demo)
{
    add("scroller", &Loader::scroller);
    add("text", &SetText::text);
}

void WallScroller::SetText::Loader::scroller(const std::string &name)
{
    get_object().scroller = demo.get_thing<WallScroller>(name);
}

void WallScroller::SetBackground::validate() const
{
    if (!scroller)
        throw std::logic_error("null scroller");
}

void WallScroller::SetBackground::start(float, float)
{
    // A block without "shader" leaves program null, which turns the background off.
    scroller->set_background(program);
}

WallScroller::SetBackground::Loader::Loader(SetBackground &action, DemoScene::Demo &demo)
    : DerivedObjectLoader(action, demo)
{
    add("scroller", &Loader::scroller);
    add("shader", &Loader::shader);
}

void WallScroller::SetBackground::Loader::scroller(const std::string &name)
{
    get_object().scroller = demo.get_thing<WallScroller>(name);
}

void WallScroller::SetBackground::Loader::shader(const std::string &name)
{
    // The program is looked up in the demo's resources while the file is read, not when the action
    // starts.
    get_object().program = demo.get_resources().get<Program>(name);
}
