#pragma once
// One shader compiled straight through the driver, for tests that check the
// compiler's texts against what the driver itself accepts.

#include "gl/extensions/arb_shader_objects.h"

#include <string>

namespace GlslTest {

using namespace Orv::GL;

// Returns the new shader; `log` is the driver's log when the compile fails
// ("(no log)" if it wrote none), or empty.
inline GLuint compile_with_log(GLenum type, const std::string &text, std::string &log)
{
    const GLuint shader = glCreateShader(type);
    const char *pointer = text.c_str();
    glShaderSource(shader, 1, &pointer, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    log.clear();
    if (!ok) {
        char buffer[4096] = "";
        glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
        log = buffer[0] ? buffer : "(no log)";
    }
    return shader;
}

} // namespace GlslTest
