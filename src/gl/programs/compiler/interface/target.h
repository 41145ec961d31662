#pragma once
// What the compiled stages are for: an API, a shading-language version and
// the extensions taken as supported.
//
// The driver's target (the default) asks the current context, through
// get_gl_api, get_glsl_version and each extension object's test, when a
// pass first needs an answer: it needs a current context from then on, and
// the answers follow the ORVGL_* overrides. A given target holds its three
// answers and never asks the driver, so stages can be compiled for any
// version without a context (tests, offline checks).

#include "gl/programs/compiler/program_compiler.h"
#include "gl/support.h"

#include <set>
#include <string>

namespace Orv::GL {

class Extension;

class ProgramCompiler::Target {
public:
    // The driver's.
    Target() = default;
    // Extensions are named as the driver names them ("GL_EXT_gpu_shader4").
    Target(GLApi api, const Version &glsl_version, std::set<std::string> extensions = {});

    bool is_driver() const { return driver; }
    GLApi get_api() const;
    Version get_glsl_version() const;
    bool supports(const Extension &extension) const;

private:
    bool driver = true;
    GLApi api = OPENGL;
    Version glsl_version;
    std::set<std::string> extensions;
};

} // namespace Orv::GL
