#pragma once
// Every extension object of the engine, in the order of its listing
// (tools/gl_extensions.txt), for showing them all as glinfo does. Each
// object's own header is under gl/extensions/.

#include "gl/extension.h"

#include <span>

namespace Orv::GL {

std::span<Extension *const> get_engine_extensions();

} // namespace Orv::GL
