/*
 * Answers what the current OpenGL context supports, computing each fact once and then caching it:
 * the version, the GLSL version, the profile, and the two name sets. get_gl_version feeds
 * read_profile, read_disabled and read_driver_extensions, so the first of these queries also fixes
 * the version. Extension queries check the disabled set before the driver list, and both sets fill
 * lazily through contains.
 */
#include "gl/support.h"

#include "gl/driver_text.h"
#include "gl/opengl.h"
#include "gl/proc_address.h"

#include <cstdlib>
#include <set>
#include <stdexcept>

namespace Orv::GL {

namespace {

struct NameSet {
    std::set<std::string> names;
    bool built = false;
};

const char *driver_string(GLenum name)
{
    return reinterpret_cast<const char *>(glGetString(name));
}

// A forced version replaces the driver's only when it is lower. With the driver at 4.6 and the
// variable set to 3.3, the result is 3.3; set to 5.0, the result stays 4.6.
Version read_version(GLenum name, const char *missing, const char *prefix, const char *force_variable)
{
    const char *text = driver_string(name);
    if (!text)
        throw std::runtime_error(missing);
    Version version = parse_driver_version(text, prefix);
    if (const char *forced_text = std::getenv(force_variable)) {
        const Version forced(forced_text);
        if (!(forced >= version))
            version = forced;
    }
    return version;
}

GLProfile read_profile()
{
    // Contexts below 3.0 have no profile mask to query, so they count as compatibility.
    if (get_gl_version().major < 3)
        return COMPATIBILITY_PROFILE;
    GLint mask = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
    // A mask that holds the core bit together with other bits counts as compatibility.
    return mask == GL_CONTEXT_CORE_PROFILE_BIT ? CORE_PROFILE : COMPATIBILITY_PROFILE;
}

std::set<std::string> read_disabled()
{
    std::set<std::string> names;
    if (const char *list = std::getenv("ORVGL_DISABLE_EXTENSIONS"))
        for (std::string &name: split_name_list(list))
            names.insert(std::move(name));
    // The workaround depends on the renderer text at the moment the set is built, so building it
    // without a context gives no workaround entries.
    if (has_broken_primitive_restart(driver_string(GL_RENDERER))) {
        names.insert("GL_NV_primitive_restart");
        names.insert("GL_ORV_primitive_restart");
        if (get_gl_version().major < 2)
            names.insert("GL_ARB_uniform_buffer_object");
    }
    return names;
}

std::set<std::string> read_driver_extensions()
{
    std::set<std::string> names;
    if (get_gl_version().major < 3) {
        if (const char *list = driver_string(GL_EXTENSIONS))
            for (std::string &name: split_name_list(list))
                names.insert(std::move(name));
        return names;
    }
    // If glGetStringi cannot be resolved, the set stays empty, and every extension then reads as
    // unsupported from this point on.
    auto get_stringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(get_proc_address("glGetStringi"));
    if (!get_stringi)
        return names;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
        if (const GLubyte *name = get_stringi(GL_EXTENSIONS, i))
            names.insert(reinterpret_cast<const char *>(name));
    return names;
}

// Made once; a failure leaves the set unbuilt for the next call to retry.
bool contains(NameSet &set, std::set<std::string> (*read)(), const std::string &name)
{
    if (!set.built) {
        set.names = read();
        set.built = true;
    }
    return set.names.contains(name);
}

} // namespace

GLApi get_gl_api()
{
    return OPENGL;
}

const Version &get_gl_version()
{
    static const Version version =
        read_version(GL_VERSION, "OpenGL version not available", "OpenGL ES ", "ORVGL_FORCE_VERSION");
    return version;
}

const Version &get_glsl_version()
{
    static const Version version =
        read_version(GL_SHADING_LANGUAGE_VERSION, "GLSL version not available", "OpenGL ES GLSL ES ",
                     "ORVGL_FORCE_GLSL_VERSION");
    return version;
}

GLProfile get_gl_profile()
{
    static const GLProfile profile = read_profile();
    return profile;
}

bool is_supported(const Version &core, const Version &removed)
{
    const Version &current = get_gl_version();
    // Example: a feature core in 2.0 and removed in 3.2, queried on a 3.3 context, is unsupported
    // under the core profile and supported under compatibility.
    if (!removed.is_none() && current >= removed && get_gl_profile() == CORE_PROFILE)
        return false;
    return current >= core;
}

bool is_disabled(const std::string &extension)
{
    static NameSet disabled;
    return contains(disabled, read_disabled, extension);
}

bool is_supported(const std::string &extension)
{
    static NameSet listed;
    return !is_disabled(extension) && contains(listed, read_driver_extensions, extension);
}

} // namespace Orv::GL
