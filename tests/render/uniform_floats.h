/*
 * Reads a named uniform of a ProgramData back as plain floats. It tries a float scalar, then
 * three- and four-element float vectors, by dynamic_cast. Any other type adds a non-fatal test
 * failure naming the uniform and yields an empty vector.
 */
#pragma once
// A float, vec3 or vec4 value of a ProgramData as its floats.

#include "gl/programs/program_data.h"
#include "gl/programs/uniform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orv::Testing {

inline std::vector<float> uniform_floats(const GL::ProgramData &data, const std::string &name)
{
    const GL::Uniform &u = data.get_uniform(name);
    if (auto *s = dynamic_cast<const GL::UniformScalar<float> *>(&u))
        return {s->get_value()};
    if (auto *v = dynamic_cast<const GL::UniformVector<float, 3> *>(&u))
        return {v->get_values(), v->get_values() + 3};
    if (auto *v = dynamic_cast<const GL::UniformVector<float, 4> *>(&u))
        return {v->get_values(), v->get_values() + 4};
    ADD_FAILURE() << name << " is no float, vec3 or vec4";
    return {};
}

} // namespace Orv::Testing
