#pragma once
// What the screen-effect tests share: pipelines from ".pipe" texts, read
// after the framework's post-processor types are registered, over a scene
// of one colour, their pictures read back as bytes, and uniform values.

#include "datafile/parser.h"
#include "demoscene/film_grain.h"
#include "demoscene/screen_effects.h"
#include "demoscene/vignette.h"
#include "gl/bind_restore.h"
#include "gl/framebuffer.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/renderable.h"
#include "gl/render/renderer.h"
#include "gl/render_target.h"
#include "gl/scene/mesh.h"
#include "gl/texture2d.h"
#include "io/memory.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Orv::DemoScene::Testing {

inline std::unique_ptr<GL::PipelineTemplate> load_pipe(const std::string &text)
{
    register_screen_effects();
    auto templ = std::make_unique<GL::PipelineTemplate>();
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "test.pipe");
    GL::PipelineTemplate::Loader loader(*templ);
    loader.load(parser);
    return templ;
}

// The whole viewport in one colour.
class FlatScene: public GL::Renderable {
public:
    explicit FlatScene(float r = 1, float g = 1, float b = 1) :
        program("import postprocess;\nuniform vec4 color;\n#pragma ORV stage(fragment)\n"
                "void main()\n{\n\tfrag_color = color;\n}\n")
    {
        data.uniform("color", r, g, b, 1.0f);
    }

    void render(GL::Renderer &renderer, const GL::Tag &) const override
    {
        renderer.push_state();
        renderer.set_shader_program(&program, &data);
        GL::PostProcessor::get_fullscreen_quad().draw(renderer);
        renderer.pop_state();
    }

private:
    GL::Program program;
    GL::ProgramData data;
};

// RGBA bytes, rows from the bottom.
struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> bytes;

    const unsigned char *at(unsigned x, unsigned y) const { return &bytes[4 * (y * width + x)]; }
    int red(unsigned x, unsigned y) const { return at(x, y)[0]; }
};

inline Picture read_picture(unsigned width, unsigned height)
{
    Picture picture{width, height, std::vector<unsigned char>(4 * width * height)};
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.bytes.data());
    return picture;
}

// A pipeline of the template with the scene in its slot "scene", rendered
// frames times into a target of its size; the picture of each frame.
inline std::vector<Picture> render_frames(const GL::PipelineTemplate &templ, const GL::Renderable &scene,
                                          unsigned width, unsigned height, unsigned frames = 1)
{
    GL::PipelineBuilder builder(templ);
    builder.set_renderable("scene", const_cast<GL::Renderable &>(scene));
    std::unique_ptr<GL::Pipeline> pipeline(builder.build(width, height));
    GL::RenderTarget output(width, height, (GL::RENDER_COLOR, GL::RGBA8));
    GL::BindRestore<GL::Framebuffer> bound(&output.get_framebuffer());
    std::vector<Picture> pictures;
    for (unsigned i = 0; i < frames; ++i) {
        GL::Renderer renderer(nullptr);
        pipeline->setup_frame(renderer);
        pipeline->render(renderer, GL::Tag());
        pipeline->finish_frame();
        renderer.end();
        pictures.push_back(read_picture(width, height));
    }
    return pictures;
}

// A white scene of size × size through the effect's render, then the
// full-screen quad drawn again with nothing set: the second picture is the
// first where render leaves its program and textures in the renderer's
// current state.
inline std::array<Picture, 2> render_then_quad_again(GL::PostProcessor &effect, unsigned size)
{
    const FlatScene white;
    GL::RenderTarget scene(size, size, (GL::RENDER_COLOR, GL::RGBA8));
    {
        GL::BindRestore<GL::Framebuffer> bound(&scene.get_framebuffer());
        GL::Renderer renderer(nullptr);
        white.render(renderer, GL::Tag());
        renderer.end();
    }
    GL::RenderTarget first(size, size, (GL::RENDER_COLOR, GL::RGBA8));
    GL::RenderTarget second(size, size, (GL::RENDER_COLOR, GL::RGBA8));
    GL::Renderer renderer(nullptr);
    std::array<Picture, 2> pictures;
    {
        GL::BindRestore<GL::Framebuffer> bound(&first.get_framebuffer());
        const GL::Texture &color = scene.get_target_texture(GL::RENDER_COLOR);
        effect.render(renderer, color, color);
        pictures[0] = read_picture(size, size);
    }
    {
        GL::BindRestore<GL::Framebuffer> bound(&second.get_framebuffer());
        GL::PostProcessor::get_fullscreen_quad().draw(renderer);
        pictures[1] = read_picture(size, size);
    }
    renderer.end();
    return pictures;
}

// A float, vec2, vec3 or vec4, or an int, as floats.
inline std::vector<float> uniform_values(const GL::ProgramData &data, const std::string &name)
{
    const GL::Uniform &u = data.get_uniform(name);
    if (auto *s = dynamic_cast<const GL::UniformScalar<float> *>(&u))
        return {s->get_value()};
    if (auto *s = dynamic_cast<const GL::UniformScalar<int> *>(&u))
        return {static_cast<float>(s->get_value())};
    if (auto *v = dynamic_cast<const GL::UniformVector<float, 2> *>(&u))
        return {v->get_values(), v->get_values() + 2};
    if (auto *v = dynamic_cast<const GL::UniformVector<float, 3> *>(&u))
        return {v->get_values(), v->get_values() + 3};
    if (auto *v = dynamic_cast<const GL::UniformVector<float, 4> *>(&u))
        return {v->get_values(), v->get_values() + 4};
    ADD_FAILURE() << name << " is no float, vec2, vec3, vec4 or int";
    return {};
}

} // namespace Orv::DemoScene::Testing
