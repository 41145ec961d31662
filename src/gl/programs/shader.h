#pragma once
// One OpenGL shader object of a stage type, with its GLSL text and its
// compilation.
//
// Owns its GL shader, created in the constructor and deleted in the
// destructor; a constructor that compiles deletes it again before a failed
// compilation leaves. The three stage types check once per process that the
// driver has them (unsupported_extension with the extension's name before
// any GL call; a failed check is made again at the next attempt); other
// types are created unchecked. A failed compilation throws compile_error
// with the driver's log exactly as given. Not copyable; GL thread only.

#include "gl/opengl.h"

#include <stdexcept>
#include <string>

namespace Orv::GL {

// A failed shader compilation or program link; the text is the driver's log
// (for shaders of compiled dialect sources, with its lines naming the
// sources).
class compile_error: public std::runtime_error {
public:
    explicit compile_error(const std::string &log);
};

class Shader {
public:
    explicit Shader(GLenum type);
    // Sets the text and compiles it.
    Shader(GLenum type, const std::string &text);
    virtual ~Shader();
    Shader(const Shader &) = delete;
    Shader &operator=(const Shader &) = delete;

    // glShaderSource with the arguments unchanged.
    void source(GLsizei count, const GLchar *const *texts, const GLint *lengths);
    void source(const std::string &text);
    void source(const char *text, int length);
    // The compiled flag follows GL_COMPILE_STATUS; on failure compile_error
    // with get_info_log. A log of a successful compilation is not read.
    void compile();
    std::string get_info_log() const;

    GLuint get_id() const { return id; }
    bool is_compiled() const { return compiled; }

private:
    GLuint id = 0;
    bool compiled = false;
};

class VertexShader: public Shader {
public:
    VertexShader();
    explicit VertexShader(const std::string &text);
};

class FragmentShader: public Shader {
public:
    FragmentShader();
    explicit FragmentShader(const std::string &text);
};

class GeometryShader: public Shader {
public:
    GeometryShader();
    explicit GeometryShader(const std::string &text);
};

} // namespace Orv::GL
