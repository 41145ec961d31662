#include "demoscene/screen_effects.h"

#include "demoscene/film_grain.h"
#include "demoscene/vignette.h"
#include "gl/render/pipeline_template.h"

namespace Orv::DemoScene {

void register_screen_effects()
{
    // The registry is the process's and refuses a keyword twice.
    static const bool registered = [] {
        auto &registry = GL::PipelineTemplate::get_postprocessor_registry();
        registry.register_type<FilmGrain>("film_grain");
        registry.register_type<Vignette>("vignette");
        return true;
    }();
    static_cast<void>(registered);
}

} // namespace Orv::DemoScene
