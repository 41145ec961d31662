/*
 * Implements the monitor. Construction puts the object's surface texture on unit 0 and the screen
 * target's colour on unit 1. set_postprocess switches unit 1 between the screen target and an
 * enlarged post target. setup_frame refreshes that picture every frame, and setup_render swaps in
 * the screen program and texturing for the default pass.
 */
#include "demo/monitor.h"

#include "datafile/collection.h"
#include "gl/programs/program.h"
#include "gl/render/pushed_state.h"
#include "gl/render/render_pass.h"
#include "gl/render/renderer.h"
#include "gl/render/technique.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/texture2d.h"

#include <stdexcept>

using namespace Orv;
using namespace Orv::GL;

Monitor::Monitor(DataFile::Collection &collection, const Object &object, unsigned width, unsigned height)
    : ObjectInstance(object),
      screen_target(width, height, ((RENDER_COLOR, RGBA8), RENDER_DEPTH)),
      view(screen_target),
      screen_program(*collection.get<Program>("screen.glsl")),
      quad(*collection.get<Mesh>("effect2d.mesh"))
{
    const Technique *technique = object.get_technique(0);
    if (!technique)
        throw std::invalid_argument("Monitor::Monitor");
    const Texturing *surface = technique->get_pass(Tag()).get_texturing();
    if (!surface || !surface->get_attached_texture(0))
        throw std::invalid_argument("Monitor::Monitor");
    texturing.attach(0, surface->get_attached_texture(0));
    // "screen_map" names unit 1; set_postprocess only changes which texture unit 1 holds, so the
    // uniform stays valid.
    texturing.attach(1, screen_target.get_target_texture(0));
    shader_data.uniform("screen_map", 1);
}

Monitor::~Monitor() = default;

void Monitor::set_postprocess(const Program *program, unsigned scale)
{
    // Without a post program first, so that a target that cannot be made
    // leaves the screen target shown.
    post_target.reset();
    post_program = nullptr;
    screen_target.set_texture_filter(NEAREST);
    texturing.attach(1, screen_target.get_target_texture(0));
    if (!program)
        return;
    // A 320 × 200 screen with scale 2 gives a 640 × 400 post target.
    post_target = std::make_unique<RenderTarget>(scale * screen_target.get_width(), scale * screen_target.get_height(),
                                                 (RENDER_COLOR, RGB8));
    post_program = program;
    screen_target.set_texture_filter(LINEAR);
    texturing.attach(1, post_target->get_target_texture(0));
}

void Monitor::setup_frame(Renderer &renderer)
{
    // The nested view binds with a renderer of its own: nothing of the
    // enclosing one may stay bound behind its back.
    renderer.end();
    view.render();
    if (!post_target)
        return;
    // The guard runs unbind_forwarder on every exit from the scope, by return or by throw.
    const std::unique_ptr<const Framebuffer, void (*)(const Framebuffer *)> unbind(
        &post_target->get_framebuffer(), Framebuffer::unbind_forwarder);
    post_target->get_framebuffer().bind();
    // Declared after the guard, so it is destroyed first: the renderer's state is popped before
    // the framebuffer is unbound.
    PushedState pushed(renderer);
    renderer.set_texture(&screen_target.get_target_texture(0));
    renderer.set_shader_program(post_program);
    quad.draw(renderer);
}

void Monitor::setup_render(Renderer &renderer, const Tag &tag) const
{
    ObjectInstance::setup_render(renderer, tag);
    // Other passes keep what ObjectInstance set up from the object's technique.
    if (tag != Tag())
        return;
    renderer.set_texturing(&texturing);
    renderer.set_shader_program(&screen_program, &shader_data);
}
