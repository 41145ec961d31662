#pragma once
// The production's resource collection: the demo framework's, where any
// two-dimensional texture named "<W>x<H>...noise" is generated as
// deterministic noise instead of being read ("350x19_ws.noise" is 350 × 19
// bytes of noise).
//
// A noise texture is R8, W × H, one level, filtered linearly; its bytes come
// from the minimal standard generator (48271, modulo 2^31 - 1) seeded with
// the FNV-1a hash of the whole name, so a name always gives the same texels
// and two names of one size give different ones. The bytes exist only for
// the upload, which runs with unpack alignment 1 through the engine's pixel
// store and restores the one bound before. The collection keeps the
// texture under its name like any item.
//
// Needs a current context to be built and to make textures. GL thread only.

#include "demoscene/resources.h"

#include <string>

namespace Orv::GL {
class Texture2D;
}

class Resources: public Orv::DemoScene::Resources {
public:
    // The framework's item types and built-in shaders, the changed texture
    // type, then the data directory or the pack. std::logic_error "type not
    // found in collection" without a two-dimensional texture type; the
    // framework's source errors pass on.
    explicit Resources(const std::string &pack_name);

    // The creator of two-dimensional textures. Names not ending in ".noise"
    // go to the engine's picture textures. A ".noise" name without the size
    // prefix (no zero side, no leading zero) gives null, so that the sources
    // are asked for it. std::invalid_argument "Resources::create_texture"
    // for a side that does not convert or exceeds GL_MAX_TEXTURE_SIZE,
    // before anything is allocated.
    Orv::GL::Texture2D *create_texture(const std::string &name);
};
