#pragma once
// The framework's shader texts, carried in the program so that the screen
// effects need no data files.

namespace Orv::DataFile {
class BuiltinSource;
}

namespace Orv::DemoScene {

// Registers "fade.glsl", "vignette.glsl" and "filmgrain.glsl", replacing
// what the source holds under those names.
void add_builtin_shaders(DataFile::BuiltinSource &source);

} // namespace Orv::DemoScene
