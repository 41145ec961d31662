#pragma once
// The builder's tests run over the made-up driver of tests/gl: each suite is
// a process of its own (tests/gl/programs/extra.cmake), because the
// shading-language version is read once per process.

#include "../../fake_driver/fake_driver.h"

#include "gl/programs/program_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace Orv::GL::Testing {

using Features = ProgramBuilder::StandardFeatures;
using Graph = std::vector<ProgramBuilder::GraphVariable>;

// Features read from a driver that reports this shading-language version.
inline Features features_at(const char *glsl_version)
{
    FakeGL::driver().version = "3.0 Mesa";
    FakeGL::driver().glsl_version = glsl_version;
    return Features();
}

inline Graph graph_of(const Features &features, bool inline_expressions = true)
{
    ProgramBuilder builder(features);
    builder.set_inline_expressions(inline_expressions);
    return builder.describe_graph();
}

// The resolved variable of this resolved name; fails the test without one.
inline const ProgramBuilder::GraphVariable &resolved(const Graph &graph, const std::string &name)
{
    static const ProgramBuilder::GraphVariable none{};
    for (const auto &v: graph)
        if (v.definition && v.resolved_name == name)
            return v;
    ADD_FAILURE() << "not resolved: " << name;
    return none;
}

inline bool has_resolved(const Graph &graph, const std::string &name)
{
    return std::any_of(graph.begin(), graph.end(), [&](const auto &v) { return v.definition && v.resolved_name == name; });
}

// Resolved names of the resolved variables that pass the test.
template<class P>
std::set<std::string> names_where(const Graph &graph, P test)
{
    std::set<std::string> names;
    for (const auto &v: graph)
        if (v.definition && test(v))
            names.insert(v.resolved_name);
    return names;
}

} // namespace Orv::GL::Testing
