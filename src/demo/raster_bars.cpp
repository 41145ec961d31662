/*
 * Draws the bars with one quad and keeps the shader's arrays in step with them. The loader
 * collects Bar blocks, and at the end of the file update_bars uploads colours and widths. Bounce's
 * tick then recomputes every bar's position on each tick and uploads the positions. Bar order is
 * shared by all three arrays, so index i in each shader array describes the same bar.
 */
#include "demo/raster_bars.h"

#include "datafile/collection.h"
#include "demoscene/demo.h"
#include "gl/programs/program.h"
#include "gl/render/pushed_state.h"
#include "gl/render/renderer.h"
#include "gl/scene/mesh.h"

#include <cmath>
#include <stdexcept>

using namespace Orv;
using namespace Orv::GL;

RasterBars::RasterBars(DataFile::Collection &resources)
    : mesh(*resources.get<Mesh>("effect2d.mesh")),
      program(*resources.get<Program>("rasterbars.glsl")),
      shader_data(&program)
{
}

void RasterBars::render(Renderer &renderer, const Tag &tag) const
{
    if (tag != Tag())
        return;
    // The renderer's state is pushed for the scope of this draw, so the program and data set here
    // do not carry over to what is drawn afterwards.
    PushedState pushed(renderer);
    renderer.set_shader_program(&program, &shader_data);
    mesh.draw(renderer);
}

void RasterBars::update_bars()
{
    // Colours are packed flat, three floats per bar: a red bar then a blue one gives 1,0,0, 0,0,1
    // with count 2.
    std::vector<float> colors, widths;
    for (const Bar &bar: bars) {
        colors.insert(colors.end(), {bar.color.r, bar.color.g, bar.color.b});
        widths.push_back(bar.width);
    }
    // One count serves both arrays, since each bar adds exactly one width and one colour triple.
    const unsigned count = static_cast<unsigned>(bars.size());
    shader_data.uniform3_array("bar_colors", count, colors.data());
    shader_data.uniform1_array("bar_widths", count, widths.data());
}

RasterBars::Bar::Loader::Loader(Bar &bar) : ObjectLoader(bar)
{
    add("color", &Loader::color);
    add("width", &Bar::width);
    add("bounce_height", &Bar::bounce_height);
}

void RasterBars::Bar::Loader::color(float r, float g, float b)
{
    get_object().color = Color(r, g, b, 1);
}

RasterBars::Loader::Loader(RasterBars &bars, DataFile::Collection &collection)
    : CollectionObjectLoader(bars, collection)
{
    add("bar", &Loader::bar);
    add("bounce_bottom", &RasterBars::bounce_bottom);
    add("gravity", &RasterBars::gravity);
}

void RasterBars::Loader::finish()
{
    get_object().update_bars();
}

void RasterBars::Loader::bar()
{
    Bar bar;
    // The block fills a fresh Bar, which is appended only after load_sub returns, so a block that
    // throws adds nothing.
    load_sub(bar);
    get_object().bars.push_back(bar);
}

RasterBars::Bounce::Bounce() = default;

RasterBars::Bounce::Bounce(RasterBars &bars) : bars(&bars) {}

void RasterBars::Bounce::validate() const
{
    if (!bars)
        throw std::logic_error("null bars");
}

void RasterBars::Bounce::start(float start, float)
{
    // Only the start beat is kept; the segment length plays no part, and the bars keep bouncing
    // for as long as tick is called.
    start_beat = start;
}

void RasterBars::Bounce::tick(float beat, float)
{
    std::vector<float> positions;
    positions.reserve(bars->bars.size());
    for (Bar &bar: bars->bars) {
        // From the top of the bounce down to the bottom takes half_period
        // beats; u runs from -half_period to half_period in every period.
        const float half_period = std::sqrt(2 * bar.bounce_height / bars->gravity);
        const float u = std::fmod(beat - start_beat, 2 * half_period) - half_period;
        // At u = 0 the bar is at its top; at u = ±half_period it is at bounce_bottom. Example:
        // height 1 and gravity 2 give half_period 1, and 0.5 beats after the start u = -0.5, so
        // the position is bottom + 1 - 0.25 = bottom + 0.75.
        bar.position = bars->bounce_bottom + bar.bounce_height - bars->gravity * u * u * 0.5f;
        positions.push_back(bar.position);
    }
    // Positions go up as one array in bar order, matching the colours and widths.
    bars->shader_data.uniform1_array("bar_positions", static_cast<unsigned>(positions.size()), positions.data());
}

RasterBars::Bounce::Loader::Loader(Bounce &bounce, DemoScene::Demo &demo) : DerivedObjectLoader(bounce, demo)
{
    add("rasterbars", &Loader::rasterbars);
}

void RasterBars::Bounce::Loader::rasterbars(const std::string &name)
{
    get_object().bars = demo.get_thing<RasterBars>(name);
}
