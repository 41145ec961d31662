#pragma once
// A scissor rectangle, bound as one state.
//
// Binding an object that is already bound makes no GL call; binding another
// enables the test and sets its rectangle. An object destroyed while bound
// unbinds itself. GL thread only.

#include "gl/bindable.h"

#include <cstdint>

namespace Orv::GL {

class ScissorTest: public Bindable<ScissorTest> {
public:
    // One pixel at the origin.
    ScissorTest() = default;
    ScissorTest(std::int32_t left, std::int32_t bottom, std::uint32_t width, std::uint32_t height):
        left(left), bottom(bottom), width(width), height(height)
    {}

    std::int32_t get_left() const { return left; }
    std::int32_t get_bottom() const { return bottom; }
    std::uint32_t get_width() const { return width; }
    std::uint32_t get_height() const { return height; }

    void bind() const;
    // Scissor testing off; nothing when none is bound.
    static void unbind();

private:
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
};

} // namespace Orv::GL
