#pragma once
// Receives the events of playing animations: an iterator reports each due
// event with a null placeable, the player's targets forward it with the
// placeable they drive. Holds no data.

#include "core/variant.h"

#include <string>

namespace Orv::GL {

class Placeable;

class AnimationEventObserver {
public:
    virtual ~AnimationEventObserver() = default;

    virtual void animation_event(Placeable *, const std::string &, const Variant &) {}
};

} // namespace Orv::GL
