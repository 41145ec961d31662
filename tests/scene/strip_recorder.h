#pragma once
// A primitive builder over a plain vertex array that notes where each
// triangle strip starts; the vertices stay in the array. No display needed.

#include "gl/scene/primitive_builder.h"
#include "gl/vertex_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orv::Testing {

class StripRecorder: public GL::PrimitiveBuilder {
public:
    explicit StripRecorder(GL::VertexArray &array) : PrimitiveBuilder(array) {}

    std::vector<unsigned> strip_starts;
    unsigned strips_closed = 0;

private:
    void begin_() override
    {
        EXPECT_EQ(type, GL::TRIANGLE_STRIP);
        strip_starts.push_back(vertex_count());
    }
    void end_() override { ++strips_closed; }
    void element_(unsigned) override {}
};

} // namespace Orv::Testing
