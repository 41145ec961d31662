#include "gl/programs/shader.h"

#include "gl/calls.h"
#include "gl/extensions/arb_fragment_shader.h"
#include "gl/extensions/arb_geometry_shader4.h"
#include "gl/extensions/arb_shader_objects.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/programs/info_log.h"
#include "gl/require.h"

namespace Orv::GL {

namespace {

GLuint create_shader(GLenum type)
{
    // Each requirement is its own static, so that a type the driver lacks is
    // checked again at every attempt and one it has only once.
    switch (type) {
    case GL_VERTEX_SHADER: {
        static const Require vertex(ARB_vertex_shader);
        break;
    }
    case GL_FRAGMENT_SHADER: {
        static const Require fragment(ARB_fragment_shader);
        break;
    }
    case GL_GEOMETRY_SHADER: {
        static const Require geometry(ARB_geometry_shader4);
        break;
    }
    default:
        break;
    }
    // The entry points come with the shader-object extension.
    static const Require shader_objects(ARB_shader_objects);
    return glCreateShader(type);
}

} // namespace

compile_error::compile_error(const std::string &log): runtime_error(log) {}

Shader::Shader(GLenum type): id(create_shader(type)) {}

// Delegating, so that a failed compilation runs the destructor and the GL
// shader goes with the exception.
Shader::Shader(GLenum type, const std::string &text): Shader(type)
{
    source(text);
    compile();
}

Shader::~Shader()
{
    glDeleteShader(id);
}

void Shader::source(GLsizei count, const GLchar *const *texts, const GLint *lengths)
{
    glShaderSource(id, count, texts, lengths);
}

void Shader::source(const std::string &text)
{
    source(text.data(), int(text.size()));
}

void Shader::source(const char *text, int length)
{
    const GLint lengths[] = {length};
    source(1, &text, lengths);
}

void Shader::compile()
{
    glCompileShader(id);
    compiled = get_shader_i(id, GL_COMPILE_STATUS) != 0;
    if (!compiled)
        throw compile_error(get_info_log());
}

std::string Shader::get_info_log() const
{
    return Detail::read_info_log(id, get_shader_i(id, GL_INFO_LOG_LENGTH), glGetShaderInfoLog);
}

VertexShader::VertexShader(): Shader(GL_VERTEX_SHADER) {}
VertexShader::VertexShader(const std::string &text): Shader(GL_VERTEX_SHADER, text) {}

FragmentShader::FragmentShader(): Shader(GL_FRAGMENT_SHADER) {}
FragmentShader::FragmentShader(const std::string &text): Shader(GL_FRAGMENT_SHADER, text) {}

GeometryShader::GeometryShader(): Shader(GL_GEOMETRY_SHADER) {}
GeometryShader::GeometryShader(const std::string &text): Shader(GL_GEOMETRY_SHADER, text) {}

} // namespace Orv::GL
