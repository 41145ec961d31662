#pragma once
// The stage of the night-city fly-through: the 16 x 16 block city at
// (170, 70) wrapped in a shadow map from light 0 of "city.lightn", the city
// post lighting it from its depth, the fly-through of 30 steps (seed 101)
// played on the stage camera by the named action "flythrough", and the
// neon texts of "city_text.txt". Its pipelines come from "city.pipe" with
// the shadow map in the renderable slot "scene", the city post in the
// post-processor slot "citypost" and the production's fade appended last.
//
// Costs: the shadow map is 16384 x 16384, a depth texture of 1 GiB that
// every frame clears and draws (about 0.3 to 1 s on llvmpipe); the city is
// about 68,000 tile instances.
//
// Owns the city, the shadow map, the city post, the fly-through and its
// action; refers to the collection's template, lighting and program, to
// the fade and to the animation player, which must outlive it. GL thread
// only.
//
// Errors: the collection's for a missing item (std::logic_error "no light 0
// in city.lightn" when the lighting has no light 0), what City, ShadowMap
// and the text loader throw.

#include "demo/city.h"
#include "demo/city_post.h"
#include "demoscene/animate.h"
#include "demoscene/stage.h"
#include "gl/render/shadow_map.h"

#include "datafile/object_loader.h"

#include <memory>
#include <string>

namespace Orv::GL {
class AnimationPlayer;
class PipelineTemplate;
class PostProcessor;
} // namespace Orv::GL

class CityStage final: public Orv::DemoScene::Stage {
public:
    struct TextParams {
        class Loader;

        float position[3] = {0, 0, 0};
        // Degrees for roof texts; the sign mode 0 to 7 for wall texts.
        float orientation = 0;
        float size = 1;
    };

    // Where the neon texts of a file go.
    struct Text {
        class Loader;

        City &city;
    };

    CityStage(Orv::DataFile::Collection &resources, Orv::GL::PostProcessor &fade, Orv::GL::AnimationPlayer &player);
    ~CityStage();

    // prefix + "flythrough": the animate action.
    void add_actions(Orv::DemoScene::Sequencer &sequencer, const std::string &prefix) override;
    // A new pipeline from the template for the view, the fade appended.
    void setup_view(Orv::GL::View &view) override;

    City &get_city() { return city; }
    Orv::GL::ShadowMap &get_shadow_map() { return shadow_map; }
    CityPost &get_city_post() { return city_post; }
    const Orv::GL::Animation &get_flythrough() const { return *flythrough; }
    const Orv::GL::PipelineTemplate &get_pipeline_template() const { return pipeline_template; }

    // The specified size of the shadow map.
    static constexpr unsigned SHADOW_MAP_SIZE = 16384;

private:
    const Orv::GL::PipelineTemplate &pipeline_template;
    Orv::GL::PostProcessor &fade;
    City city;
    Orv::GL::ShadowMap shadow_map;
    CityPost city_post;
    std::unique_ptr<Orv::GL::Animation> flythrough;
    Orv::DemoScene::Animate animate;
};

// "orientation" float, "position" x y z, "size" float.
class CityStage::TextParams::Loader: public Orv::DataFile::ObjectLoader<TextParams> {
public:
    explicit Loader(TextParams &params);

private:
    void position(float x, float y, float z);
};

// "roof_text" and "wall_text", each a string with a block of TextParams (a
// statement without one keeps the defaults). A roof text turns by the
// orientation in degrees (divided in double precision) and ignores z; a
// wall text takes the orientation truncated toward zero as its mode;
// std::out_of_range "CityStage::Text::Loader::wall_text" for one that no
// int holds.
class CityStage::Text::Loader: public Orv::DataFile::ObjectLoader<Text> {
public:
    explicit Loader(Text &text);

private:
    void roof_text(const std::string &text);
    void wall_text(const std::string &text);
};
