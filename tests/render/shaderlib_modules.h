#pragma once
// Programs made of the built-in shader modules, as the engine makes them:
// "singlepass" with a set of feature switches, each effect pass, and small
// mains over the library modules.

#include <string>
#include <vector>

namespace Orv::Testing {

inline const std::vector<std::string> &singlepass_switches()
{
    static const std::vector<std::string> names{
        "use_vertex_color", "use_lighting", "use_specular",   "use_sky",
        "use_fog",          "use_diffuse_map", "use_normal_map", "use_shadow_map",
        "use_environment_map"};
    return names;
}

// Bit i of the set switches singlepass_switches()[i] on.
inline std::string singlepass_program(unsigned set, int clip_planes = -1)
{
    std::string text = "import singlepass;\n";
    for (unsigned i = 0; i < singlepass_switches().size(); ++i)
        if (set & (1u << i))
            text += "const bool " + singlepass_switches()[i] + " = true;\n";
    if (clip_planes >= 0)
        text += "const int max_clip_planes = " + std::to_string(clip_planes) + ";\n";
    return text;
}

inline unsigned all_switches()
{
    return (1u << singlepass_switches().size()) - 1;
}

// Each switch alone, then all of them.
inline std::vector<unsigned> each_switch_and_all()
{
    std::vector<unsigned> sets;
    for (unsigned i = 0; i < singlepass_switches().size(); ++i)
        sets.push_back(1u << i);
    sets.push_back(all_switches());
    return sets;
}

struct NamedProgram {
    std::string name;
    std::string text;
};

// The five effect passes and a main over each module without one.
inline const std::vector<NamedProgram> &effect_programs()
{
    static const std::vector<NamedProgram> programs{
        {"ambientocclusion_occlude", "import ambientocclusion_occlude;\n"},
        {"ambientocclusion_combine", "import ambientocclusion_combine;\n"},
        {"bloom_blur", "import bloom_blur;\n"},
        {"bloom_combine", "import bloom_combine;\n"},
        {"colorcurve", "import colorcurve;\n"},
    };
    return programs;
}

// The looping passes as the post-processors build them, with their count
// fixed, at the ends of its range.
inline const std::vector<NamedProgram> &fixed_count_programs()
{
    static const std::vector<NamedProgram> programs{
        {"bloom_blur size 0", "import bloom_blur;\nconst int fixed_size = 0;\n"},
        {"bloom_blur size 9", "import bloom_blur;\nconst int fixed_size = 9;\n"},
        {"ambientocclusion_occlude 1 sample", "import ambientocclusion_occlude;\nconst int fixed_samples = 1;\n"},
        {"ambientocclusion_occlude 32 samples", "import ambientocclusion_occlude;\nconst int fixed_samples = 32;\n"},
    };
    return programs;
}

inline const std::vector<NamedProgram> &library_mains()
{
    static const std::vector<NamedProgram> programs{
        {"postprocess", "import postprocess;\n"
                        "#pragma ORV stage(fragment)\n"
                        "void main() { frag_color = texture(source, texcoord); }\n"},
        {"orv_interface", "import orv_interface;\n"
                          "#pragma ORV stage(vertex)\n"
                          "void main() { gl_Position = projection_matrix*eye_obj_matrix*vertex; }\n"
                          "#pragma ORV stage(fragment)\n"
                          "void main() { frag_color = material.diffuse*ambient_color; }\n"},
        {"ambientocclusion", "import postprocess;\n"
                             "import ambientocclusion;\n"
                             "#pragma ORV stage(fragment)\n"
                             "void main() { frag_color = vec4(project(unproject(vec3(texcoord, 0.5)))*darkness, 1.0); }\n"},
        {"bloom", "import postprocess;\n"
                  "import bloom;\n"
                  "#pragma ORV stage(fragment)\n"
                  "void main() { frag_color = texture(blurred, texcoord+delta)*factors[size]*strength; }\n"},
    };
    return programs;
}

} // namespace Orv::Testing
