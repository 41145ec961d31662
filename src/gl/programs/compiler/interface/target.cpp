/*
 * A given target answers each query from what its constructor stored, matching extensions by name;
 * the driver's target passes each query on to the driver functions.
 */
#include "gl/programs/compiler/interface/target.h"

#include "gl/extension.h"

#include <utility>

namespace Orv::GL {

ProgramCompiler::Target::Target(GLApi given_api, const Version &given_version, std::set<std::string> names)
    : driver(false), api(given_api), glsl_version(given_version), extensions(std::move(names))
{
}

GLApi ProgramCompiler::Target::get_api() const
{
    return driver ? get_gl_api() : api;
}

Version ProgramCompiler::Target::get_glsl_version() const
{
    return driver ? Orv::GL::get_glsl_version() : glsl_version;
}

bool ProgramCompiler::Target::supports(const Extension &extension) const
{
    // For the driver's target, the extension object's own bool conversion gives the answer.
    return driver ? static_cast<bool>(extension) : extensions.contains(extension.get_name());
}

} // namespace Orv::GL
