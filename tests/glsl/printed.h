#pragma once
// Stages printed as GLSL, and those texts handed to glslangValidator under
// their stage's name.

#include "gl/programs/compiler/emit/formatter.h"
#include "support/glslang.h"

#include <stdexcept>
#include <string>

namespace GlslTest {

using Orv::GL::GLApi;
using Orv::GL::OPENGL;
using Orv::GL::OPENGL_ES;

inline std::string print(Orv::GL::ProgramSyntax::Stage &stage, const Orv::GL::ProgramCompiler::Target &target)
{
    Orv::GL::ProgramCompiler::Formatter formatter(target);
    formatter.apply(stage);
    return formatter.get_formatted();
}

// Only the API matters to the Formatter.
inline std::string print(Orv::GL::ProgramSyntax::Stage &stage, GLApi api = OPENGL)
{
    Orv::GL::ProgramCompiler::Formatter formatter(Orv::GL::ProgramCompiler::Target(api, Orv::GL::Version()));
    formatter.apply(stage);
    return formatter.get_formatted();
}

// The validator's input for the text of a stage of the type given.
inline Orv::Testing::GlslText glsl_text(Orv::GL::ProgramSyntax::StageType type, std::string text)
{
    using namespace Orv::GL::ProgramSyntax;
    switch (type) {
    case VERTEX:
        return {"vert", std::move(text)};
    case GEOMETRY:
        return {"geom", std::move(text)};
    case FRAGMENT:
        return {"frag", std::move(text)};
    case SHARED:
        break;
    }
    throw std::logic_error("the shared stage has no GLSL stage");
}

} // namespace GlslTest
