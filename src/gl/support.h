#pragma once
// What the current OpenGL context offers: its version, shading-language
// version and profile, and the extensions its driver lists less those
// switched off.
//
// Every answer is worked out on first use, which needs a current context on
// the calling thread, and then kept for the life of the process, whatever
// happens to the context later. The versions and the profile are one-time
// statics that a failed first computation leaves unset; the two name sets
// are plain data, so every query comes from the GL thread.
//
// Three environment variables act here: ORVGL_FORCE_VERSION and
// ORVGL_FORCE_GLSL_VERSION give a lower version to assume (a higher one is
// ignored), ORVGL_DISABLE_EXTENSIONS names extensions to treat as missing
// (separated by blanks, tabs or line ends). A renderer whose name holds
// "Radeon" or "AMD" gets primitive restart switched off, and below GL 2
// uniform buffers too.

#include "gl/version.h"

#include <string>

namespace Orv::GL {

enum GLApi {
    OPENGL = 0,
    OPENGL_ES = 1,
};

enum GLProfile {
    CORE_PROFILE = 0,
    COMPATIBILITY_PROFILE = 1,
};

// Always OPENGL in this build.
GLApi get_gl_api();

// From GL_VERSION (less a leading "OpenGL ES ", up to the first blank);
// std::runtime_error "OpenGL version not available" without one, and the
// Orv::lexical_error of a malformed text, driver's or forced.
const Version &get_gl_version();
// The same from GL_SHADING_LANGUAGE_VERSION ("OpenGL ES GLSL ES " removed);
// std::runtime_error "GLSL version not available".
const Version &get_glsl_version();
// Core exactly when the version (forced or not) is 3.0 or later and the
// context's profile mask is the core bit alone.
GLProfile get_gl_profile();

// Whether the context provides a feature that became core in version core
// and, unless removed is 0.0, was taken out of core profiles in removed.
bool is_supported(const Version &core, const Version &removed = Version());
// Whether the driver lists the extension and it is not disabled. Below GL
// 3.0 the list is GL_EXTENSIONS as one text, from 3.0 on glGetStringi.
bool is_supported(const std::string &extension);
// Whether the name is switched off, by the environment or by a driver
// workaround. The set is made at the first call: made before any context
// is current, it holds no workaround for the rest of the run.
bool is_disabled(const std::string &extension);

} // namespace Orv::GL
