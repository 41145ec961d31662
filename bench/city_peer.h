#pragma once
// What bench/city and bench/demo share: frames of a case and of its peer
// interleaved in one run, so that the machine's load falls on both alike,
// and the peer of a city stage's frame: the same city, light, target,
// camera and fade through a shadow map of 2048 with a city post of its
// own, against the stage's 16384.

#include "datafile/collection.h"
#include "demo/city_post.h"
#include "demo/city_stage.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/shadow_map.h"
#include "gl/scene/view.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace Orv::Bench {

template<class F>
double seconds(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds spent in each side over the state's iterations, and each
// iteration's ratio of the first to the second.
struct PairTimes {
    double first = 0;
    double second = 0;
    std::vector<double> ratios;

    // The median ratio: a burst of load on the machine that falls on one
    // side of one pair moves it less than the ratio of the sums.
    double median_ratio() const
    {
        std::vector<double> r = ratios;
        const auto middle = r.begin() + r.size() / 2;
        std::nth_element(r.begin(), middle, r.end());
        if (r.size() % 2)
            return *middle;
        return (*middle + *std::max_element(r.begin(), middle)) / 2;
    }
};

// Runs `warmup` frames of each side first (the driver compiles its draw
// code on the first ones), then one of each per iteration; the iteration
// time is both together.
template<class A, class B>
PairTimes interleave(benchmark::State &state, A &&first, B &&second, int warmup = 2)
{
    for (int i = 0; i < warmup; ++i) {
        first();
        second();
    }
    PairTimes t;
    for (auto _: state) {
        const double a = seconds(first);
        const double b = seconds(second);
        t.first += a;
        t.second += b;
        t.ratios.push_back(a / b);
        state.SetIterationTime(a + b);
    }
    return t;
}

class CityPeer {
public:
    static constexpr unsigned MAP_SIZE = 2048;

    // A pipeline from the stage's template for the view, the fade appended;
    // the stage's camera is the view's business.
    CityPeer(DataFile::Collection &collection, CityStage &stage, GL::PostProcessor &fade, const GL::View &view) :
        map(MAP_SIZE, stage.get_city(), light_zero(collection)),
        post(collection, map, 170, 70, 0)
    {
        map.set_target(GL::Matrix::Vector3(620, 520, 0), 500);
        GL::PipelineBuilder builder(stage.get_pipeline_template());
        builder.set_renderable("scene", map);
        builder.set_postprocessor("citypost", post);
        pipeline.reset(builder.build(view));
        pipeline->add_postprocessor(fade);
    }

    GL::Pipeline &get_pipeline() { return *pipeline; }

private:
    static const GL::Light &light_zero(DataFile::Collection &collection)
    {
        return *collection.get<GL::Lighting>("city.lightn")->get_attached_light(0);
    }

    GL::ShadowMap map;
    CityPost post;
    std::unique_ptr<GL::Pipeline> pipeline;
};

} // namespace Orv::Bench
