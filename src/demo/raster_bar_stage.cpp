/*
 * Builds the bar stage. The constructor looks up the 2-D effect template and reads the bars' file
 * into the owned RasterBars. add_things exposes the bars beside the stage's things, and setup_view
 * builds a pipeline per view around them.
 */
#include "demo/raster_bar_stage.h"

#include "datafile/collection.h"
#include "datafile/load.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"

#include <memory>

using namespace Orv;

RasterBarStage::RasterBarStage(DataFile::Collection &resources)
    : pipeline_template(*resources.get<GL::PipelineTemplate>("effect2d.pipe")),
      bars(resources)
{
    // This load runs after bars is constructed, because the loader's finish uploads colours and
    // widths into the bars' shader data.
    DataFile::load(bars, resources, "rasterbars.txt");
}

void RasterBarStage::add_things(std::map<std::string, Variant> &things, const std::string &prefix)
{
    Stage::add_things(things, prefix);
    things[prefix + "bars"] = &bars;
}

void RasterBarStage::setup_view(GL::View &view)
{
    GL::PipelineBuilder builder(pipeline_template);
    builder.set_renderable("effect", bars);
    set_pipeline(view, std::unique_ptr<GL::Pipeline>(builder.build(view)));
}
