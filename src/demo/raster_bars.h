#pragma once
// Horizontal colour bars over the whole view, drawn with one full-screen
// quad: their colours, widths and vertical positions (clip space) are the
// uniform arrays "bar_colors", "bar_widths" and "bar_positions" of the
// shader "rasterbars.glsl". The action "rasterbar_bounce" (Bounce) moves
// them.
//
// The shader data is tied to the program, so setting an array the program
// lacks throws its key_error: "bar_colors" and "bar_widths" when a file has
// been read, "bar_positions" when the bars move. Refers to the collection's
// "effect2d.mesh" and "rasterbars.glsl" without owning them. GL thread only
// for render.

#include "datafile/collection_object_loader.h"
#include "datafile/derived_object_loader.h"
#include "datafile/object_loader.h"
#include "demoscene/action.h"
#include "gl/color.h"
#include "gl/programs/program_data.h"
#include "gl/render/renderable.h"

#include <string>
#include <vector>

namespace Orv::GL {
class Mesh;
class Program;
}

class RasterBars: public Orv::GL::Renderable {
public:
    struct Bar {
        // "color" r g b (alpha 1), "width", "bounce_height".
        class Loader;

        Orv::GL::Color color{1, 1, 1, 1};
        float width = 0.1f;
        float bounce_height = 1;
        // Where the bar's centre is now; moved by the bounce.
        float position = 0;
    };

    // "bar" with a block, "bounce_bottom", "gravity"; the end of the file
    // gives the shader the colours and widths.
    class Loader;
    class Bounce;

    // The collection's key_error for a missing mesh or program.
    explicit RasterBars(Orv::DataFile::Collection &resources);

    // Draws for the empty tag only.
    void render(Orv::GL::Renderer &renderer, const Orv::GL::Tag &tag) const override;

    const std::vector<Bar> &get_bars() const { return bars; }
    const Orv::GL::ProgramData &get_shader_data() const { return shader_data; }
    float get_bounce_bottom() const { return bounce_bottom; }
    float get_gravity() const { return gravity; }

private:
    // Gives the shader the colours and widths of the bars.
    void update_bars();

    const Orv::GL::Mesh &mesh;
    const Orv::GL::Program &program;
    Orv::GL::ProgramData shader_data;
    std::vector<Bar> bars;
    float bounce_bottom = -1;
    float gravity = 1;
};

// Every bar bounces like a ball under the bars' gravity, from
// bounce_bottom up to bounce_bottom + its bounce_height and back, touching
// the bottom at the segment's start; a bar's period is
// 2 sqrt(2 bounce_height / gravity) beats. Each tick moves every bar and
// gives the shader "bar_positions". Refers to the bars without owning them.
class RasterBars::Bounce: public Orv::DemoScene::Action {
public:
    // "rasterbars" name: the demo's thing as a RasterBars* (key_error when
    // missing, type_mismatch when stored as another type).
    class Loader;

    Bounce();
    explicit Bounce(RasterBars &bars);

    // std::logic_error "null bars".
    void validate() const override;
    void start(float start_beat, float length_beats) override;
    // The tied shader data's key_error when the program has no
    // "bar_positions"; the bars have moved by then.
    void tick(float beat, float delta_beats) override;

private:
    RasterBars *bars = nullptr;
    float start_beat = 0;
};

class RasterBars::Bounce::Loader: public Orv::DataFile::DerivedObjectLoader<Bounce, Orv::DemoScene::Action::Loader> {
public:
    Loader(Bounce &bounce, Orv::DemoScene::Demo &demo);

private:
    void rasterbars(const std::string &name);
};

class RasterBars::Bar::Loader: public Orv::DataFile::ObjectLoader<Bar> {
public:
    explicit Loader(Bar &bar);

private:
    void color(float r, float g, float b);
};

class RasterBars::Loader: public Orv::DataFile::CollectionObjectLoader<RasterBars> {
public:
    Loader(RasterBars &bars, Orv::DataFile::Collection &collection);

    void finish() override;

private:
    void bar();
};
