#pragma once
// Stages prepared as the compiler prepares them for a target given to it,
// and their finished GLSL texts:
//
//   Prepared prepared({text}, preparation_passes(gl(1, 20, {"GL_EXT_gpu_shader4"})));
//   std::string glsl = finish(prepared.stage(FRAGMENT), target);
//
// interface_passes() is the resolution with the InterfaceGenerator between
// the two VariableResolver runs; preparation_passes() adds the
// LegacyConverter. finish() settles precision for the target and prints.

#include "prepared.h"
#include "printed.h"

#include "gl/programs/compiler/interface/interface_generator.h"
#include "gl/programs/compiler/interface/legacy_converter.h"
#include "gl/programs/compiler/interface/target.h"

#include <set>
#include <string>
#include <vector>

namespace GlslTest {

using Target = Orv::GL::ProgramCompiler::Target;

// Given targets, never the driver's.
inline Target gl(unsigned major, unsigned minor, std::set<std::string> extensions = {})
{
    return Target(OPENGL, Orv::GL::Version(major, minor), std::move(extensions));
}

inline Target es(unsigned major, unsigned minor)
{
    return Target(OPENGL_ES, Orv::GL::Version(major, minor));
}

inline void generate_interfaces(Stage &stage)
{
    using Orv::GL::ProgramCompiler;
    ProgramCompiler::apply<ProgramCompiler::InterfaceGenerator>(stage);
}

inline std::vector<Pass> interface_passes()
{
    return {reorder_declarations, resolve_functions,    resolve_variables, generate_interfaces,
            resolve_variables,    reorder_declarations, resolve_functions};
}

inline std::vector<Pass> preparation_passes(const Target &target)
{
    std::vector<Pass> passes = interface_passes();
    passes.push_back([target](Stage &stage) {
        using Orv::GL::ProgramCompiler;
        ProgramCompiler::apply<ProgramCompiler::LegacyConverter>(stage, target);
    });
    return passes;
}

inline std::string finish(Stage &stage, const Target &target)
{
    Orv::GL::ProgramCompiler::finalize_precision(stage, target);
    return print(stage, target);
}

// A vertex input at location 0, a local output, and a fragment output at
// the location given ("%d") that samples a 2D texture.
inline const char *const locations_source = "#pragma ORV stage(vertex)\n"
                                            "layout(location=0) in vec4 vertex;\n"
                                            "void main()\n"
                                            "{\n"
                                            "  gl_Position = vertex;\n"
                                            "  out vec2 texcoord = vertex.xy;\n"
                                            "}\n"
                                            "#pragma ORV stage(fragment)\n"
                                            "uniform sampler2D tex;\n"
                                            "layout(location=%d) out vec4 frag_color;\n"
                                            "void main()\n"
                                            "{\n"
                                            "  frag_color = texture(tex, texcoord);\n"
                                            "}\n";

// Every stage finished and printed, as the validator takes them.
inline std::vector<Orv::Testing::GlslText> finish_all(Prepared &prepared, const Target &target)
{
    std::vector<Orv::Testing::GlslText> texts;
    for (Stage &stage: prepared.module.stages)
        texts.push_back(glsl_text(stage.type, finish(stage, target)));
    return texts;
}

} // namespace GlslTest
