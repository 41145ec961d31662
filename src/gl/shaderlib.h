#pragma once
// The engine's shader modules, carried in the program so that any program
// can import them without data files.

namespace Orv::DataFile {
class BuiltinSource;
}

namespace Orv::GL {

// Registers the ten module texts under their file names ("singlepass.glsl",
// "postprocess.glsl", ...), replacing what the source holds under those
// names.
void init_builtin_shaderlib(DataFile::BuiltinSource &source);

} // namespace Orv::GL
