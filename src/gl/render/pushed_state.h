#pragma once
// A renderer state pushed for a scope and popped when it ends, also through
// an exception, so that a failing draw leaves the renderer as it was.

#include "gl/render/renderer.h"

namespace Orv::GL {

class PushedState {
public:
    explicit PushedState(Renderer &r) : renderer(r) { renderer.push_state(); }
    // The pop of a state pushed here cannot underflow.
    ~PushedState() { renderer.pop_state(); }
    PushedState(const PushedState &) = delete;
    PushedState &operator=(const PushedState &) = delete;

private:
    Renderer &renderer;
};

} // namespace Orv::GL
