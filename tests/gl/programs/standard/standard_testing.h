#pragma once
// Standard programs on real contexts: features by name, and the texts the
// builder writes for them.

#include "gl_harness.h"

#include "gl/programs/program_builder.h"

#include <string>

namespace Orv::GL::Testing {

using Features = ProgramBuilder::StandardFeatures;
using Sources = ProgramBuilder::Sources;

// "texture material lighting specular (2 lights, 1 plane)": the features
// that are on, with the counts.
inline std::string name_of(const Features &f)
{
    std::string name;
    auto add = [&](bool on, const char *word) {
        if (on)
            name += std::string(name.empty() ? "" : " ") + word;
    };
    add(f.texture, "texture");
    add(f.material, "material");
    add(f.lighting, "lighting");
    add(f.skylight, "skylight");
    add(f.specular, "specular");
    add(f.normal_map, "normal_map");
    add(f.fog, "fog");
    add(f.shadow, "shadow");
    add(f.reflection, "reflection");
    add(f.clipping, "clipping");
    add(f.geometry, "geometry");
    if (name.empty())
        name = "nothing";
    return name + " (" + std::to_string(f.max_lights) + " lights, " + std::to_string(f.max_clip_planes) + " planes)";
}

inline Sources sources_of(const Features &features)
{
    return ProgramBuilder(features).create_sources();
}

inline std::string show(const Sources &sources)
{
    return "--- vertex\n" + sources.vertex + "\n--- fragment\n" + sources.fragment + "\n---";
}

} // namespace Orv::GL::Testing
