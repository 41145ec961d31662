/*
 * Implements the fake driver. A single static Driver holds the answers each test fills in, and the
 * linker-wrapped glGetString and glXGetProcAddress reply from it. The lookup logs every name it is
 * given, returns null for names marked unresolved, returns a callable get_stringi for
 * glGetStringi, and otherwise returns a distinct address per name that must not be called.
 * glGetIntegerv is answered by get_integer, which is placed into the harness's table during static
 * initialisation.
 */
#include "fake_driver.h"

#include "gl_harness.h"

#include <GL/glext.h>

#include <algorithm>
#include <map>

namespace FakeGL {

Driver &driver()
{
    // A function-local static is built on first use, so it is ready even when static initialisers
    // in other files reach it.
    static Driver d;
    return d;
}

Orv::GL::ProcAddress address_of(const std::string &name)
{
    // std::map never moves its nodes, so each name's char keeps the same address across calls and
    // no two names share one. Tests compare these addresses with the pointers the engine holds.
    static std::map<std::string, char> slots;
    return reinterpret_cast<Orv::GL::ProcAddress>(&slots[name]);
}

int lookups_of(const std::string &name)
{
    // Counts the entries in the lookup log, which keeps repeated names.
    return static_cast<int>(std::count(driver().lookups.begin(), driver().lookups.end(), name));
}

namespace {

const GLubyte *text(const char *s)
{
    return reinterpret_cast<const GLubyte *>(s);
}

const GLubyte *get_stringi(GLenum name, GLuint index)
{
    const std::vector<std::string> &list = driver().indexed_extensions;
    // Any name other than GL_EXTENSIONS, or an index past the end of the list, gives null.
    if (name != GL_EXTENSIONS || index >= list.size())
        return nullptr;
    return text(list[index].c_str());
}

void get_integer(GLenum name, GLint *value)
{
    const Driver &d = driver();
    // Any other name leaves *value unchanged.
    if (name == GL_NUM_EXTENSIONS)
        *value = static_cast<GLint>(d.indexed_extensions.size());
    else if (name == GL_CONTEXT_PROFILE_MASK)
        *value = d.profile_mask;
}

// glGetIntegerv is wrapped by the call log of the harness, which passes it on
// to this answer.
const bool answers_integers = (Orv::Testing::linked_gl().glGetIntegerv = get_integer, true);

} // namespace

} // namespace FakeGL

extern "C" {

const GLubyte *__wrap_glGetString(GLenum name)
{
    const FakeGL::Driver &d = FakeGL::driver();
    switch (name) {
    // A text a test leaves unset stays null.
    case GL_VERSION: return FakeGL::text(d.version);
    case GL_SHADING_LANGUAGE_VERSION: return FakeGL::text(d.glsl_version);
    case GL_RENDERER: return FakeGL::text(d.renderer);
    case GL_EXTENSIONS: return FakeGL::text(d.extensions);
    default: return nullptr;
    }
}

Orv::GL::ProcAddress __wrap_glXGetProcAddress(const GLubyte *name_text)
{
    const std::string name = reinterpret_cast<const char *>(name_text);
    FakeGL::Driver &d = FakeGL::driver();
    // The name is logged before any check, so lookups of unresolved names are counted too.
    d.lookups.push_back(name);
    if (d.unresolved.contains(name))
        return nullptr;
    // The only name answered with a real function, so the engine can read the indexed extension
    // list.
    if (name == "glGetStringi")
        return reinterpret_cast<Orv::GL::ProcAddress>(FakeGL::get_stringi);
    return FakeGL::address_of(name);
}

} // extern "C"
