#pragma once
// The production's pipelines end in the framework's lens and film: a
// vignette, then film grain, after the template's own post-processors, at
// strengths meant to be watched, not noticed.

#include "demoscene/film_grain.h"
#include "demoscene/vignette.h"
#include "gl/render/pipeline_template.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Orv::Testing {

inline void expect_lens_and_film(const GL::PipelineTemplate &pipe)
{
    const auto &post = pipe.get_postprocessors();
    ASSERT_GE(post.size(), 2u);
    const auto *lens = dynamic_cast<const DemoScene::Vignette::Template *>(post[post.size() - 2].postproc_template.get());
    const auto *film = dynamic_cast<const DemoScene::FilmGrain::Template *>(post.back().postproc_template.get());
    ASSERT_NE(lens, nullptr);
    ASSERT_NE(film, nullptr);
    // In halves of the longer side, the corners of a 16:9 frame lie at
    // the root of corner_sq: the optical cut (whose defaults would take
    // half the light there) stays beyond them, and the natural falloff
    // darkens them a little, by a factor between 0.6 and 0.9.
    const float corner_sq = 1 + 0.5625f * 0.5625f;
    EXPECT_GE(lens->optical[0] - lens->optical[1], std::sqrt(corner_sq));
    const float natural =
        (1 / std::sqrt(std::pow(2.0f, -lens->natural[1])) - 1) / (lens->natural[0] * lens->natural[0]);
    const float corner = std::pow(1 / (1 + corner_sq * natural), 2.0f);
    EXPECT_GT(corner, 0.6f);
    EXPECT_LT(corner, 0.9f);
    // Grain takes at most an eighth of a pixel's brightness.
    EXPECT_GT(film->strength, 0);
    EXPECT_LE(film->strength, 0.125f);
}

} // namespace Orv::Testing
