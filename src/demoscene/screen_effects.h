#pragma once
// The framework's post-processor types in the registry that pipeline
// templates take their post-processor keywords from: "film_grain"
// (FilmGrain), then "vignette" (Vignette). A template naming them must be
// read after the call: the launcher makes it before anything is loaded, and
// code that reads a production's pipelines without a launcher makes it
// first. Once a process; later calls do nothing. Main thread only.

namespace Orv::DemoScene {

void register_screen_effects();

} // namespace Orv::DemoScene
