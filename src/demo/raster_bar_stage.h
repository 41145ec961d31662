#pragma once
// A stage that shows the raster bars of "rasterbars.txt" over the whole
// view, drawn by the one pass of "effect2d.pipe". The production builds no
// such stage; it shows the bars alone.
//
// Owns its bars and the pipelines it builds (through Stage); refers to the
// collection's template. Things: prefix + "camera" and prefix + "bars" (a
// RasterBars*). Needs a current context. Main thread only.

#include "demo/raster_bars.h"
#include "demoscene/stage.h"

namespace Orv::GL {
class PipelineTemplate;
}

class RasterBarStage final: public Orv::DemoScene::Stage {
public:
    // The collection's key_error for a missing "effect2d.pipe",
    // "effect2d.mesh" or "rasterbars.glsl", IO::file_not_found for a
    // missing "rasterbars.txt"; the bar file's errors pass on.
    explicit RasterBarStage(Orv::DataFile::Collection &resources);

    void add_things(std::map<std::string, Orv::Variant> &things, const std::string &prefix) override;
    // A pipeline for the view with the bars in the template's slot
    // "effect".
    void setup_view(Orv::GL::View &view) override;

    RasterBars &get_bars() { return bars; }

private:
    const Orv::GL::PipelineTemplate &pipeline_template;
    RasterBars bars;
};
