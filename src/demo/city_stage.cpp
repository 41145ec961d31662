/*
 * Builds the night-city stage and links it into the sequencer and into each view's pipeline. The
 * member initialisers run in the header's declaration order, and that order matters: the city is
 * built before the shadow map that draws it, the shadow map before the city post that samples it,
 * and the fly-through before the Animate that plays it. After that the constructor aims the shadow
 * map and loads the neon texts into the city. The nested loaders read text statements and hand
 * them to the city's add_roof_text or add_wall_text.
 */
#include "demo/city_stage.h"

#include "datafile/collection.h"
#include "datafile/load.h"
#include "demoscene/sequencer.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/scene/animation.h"

#include <stdexcept>

namespace {

const float ORIGIN_X = 170;
const float ORIGIN_Y = 70;

// Checked before the shadow map takes it by reference.
const Orv::GL::Light &light_zero(Orv::DataFile::Collection &resources)
{
    // A null result means the lighting has no light 0; it is caught here rather than passed on as
    // a dangling reference.
    const Orv::GL::Light *light = resources.get<Orv::GL::Lighting>("city.lightn")->get_attached_light(0);
    if (!light)
        throw std::logic_error("no light 0 in city.lightn");
    return *light;
}

} // namespace

CityStage::CityStage(Orv::DataFile::Collection &resources, Orv::GL::PostProcessor &fade,
                     Orv::GL::AnimationPlayer &player)
    : pipeline_template(*resources.get<Orv::GL::PipelineTemplate>("city.pipe")), fade(fade),
      city(resources, ORIGIN_X, ORIGIN_Y, 16, 16), shadow_map(SHADOW_MAP_SIZE, city, light_zero(resources)),
      city_post(resources, shadow_map, ORIGIN_X, ORIGIN_Y, 0), flythrough(city.create_flythrough(30, 101)),
      animate(camera, *flythrough, player, false)
{
    // The centre of the 16 x 16 city: the grid has 31 cells at 30 apart, so it ends at 170 + 900
    // and 70 + 900, and its midpoints are 620 and 520.
    shadow_map.set_target(Orv::LinAl::Vector<float, 3>(620, 520, 0), 500);
    // The loader adds each text to this city through the reference.
    Text text{city};
    Orv::DataFile::load(text, resources, "city_text.txt");
}

CityStage::~CityStage() = default;

void CityStage::add_actions(Orv::DemoScene::Sequencer &sequencer, const std::string &prefix)
{
    sequencer.define_action(prefix + "flythrough", &animate);
}

void CityStage::setup_view(Orv::GL::View &view)
{
    Orv::GL::PipelineBuilder builder(pipeline_template);
    builder.set_renderable("scene", shadow_map);
    builder.set_postprocessor("citypost", city_post);
    std::unique_ptr<Orv::GL::Pipeline> pipeline(builder.build(view));
    pipeline->add_postprocessor(fade);
    set_pipeline(view, std::move(pipeline));
}

CityStage::TextParams::Loader::Loader(TextParams &params) : ObjectLoader(params)
{
    add("orientation", &TextParams::orientation);
    // A member function, since the position is a three-float array that add cannot bind field by
    // field.
    add("position", &Loader::position);
    add("size", &TextParams::size);
}

void CityStage::TextParams::Loader::position(float x, float y, float z)
{
    get_object().position[0] = x;
    get_object().position[1] = y;
    get_object().position[2] = z;
}

CityStage::Text::Loader::Loader(Text &text) : ObjectLoader(text)
{
    add("roof_text", &Loader::roof_text);
    add("wall_text", &Loader::wall_text);
}

void CityStage::Text::Loader::roof_text(const std::string &text)
{
    TextParams params;
    load_sub(params);
    // Degrees to radians in double, as the data is written.
    const float angle = static_cast<float>(params.orientation / 57.29577951308232);
    get_object().city.add_roof_text(params.position[0], params.position[1], angle, params.size, text);
}

void CityStage::Text::Loader::wall_text(const std::string &text)
{
    TextParams params;
    load_sub(params);
    // The conversion of a float that no int holds is undefined.
    if (!(params.orientation > -2147483904.0f && params.orientation < 2147483648.0f))
        throw std::out_of_range("CityStage::Text::Loader::wall_text");
    get_object().city.add_wall_text(params.position[0], params.position[1], params.position[2],
                                    static_cast<int>(params.orientation), params.size, text);
}
