#pragma once
// Reads the info log of a shader or a program: GL_INFO_LOG_LENGTH bytes plus
// a terminator, kept as long as the driver says it wrote.

#include "gl/opengl.h"

#include <string>
#include <vector>

namespace Orv::GL::Detail {

template<class GetLog>
std::string read_info_log(GLuint id, int length, GetLog get_log)
{
    if (length < 0)
        length = 0;
    std::vector<GLchar> text(std::size_t(length) + 1, 0);
    GLsizei written = 0;
    get_log(id, GLsizei(text.size()), &written, text.data());
    if (written < 0)
        written = 0;
    if (std::size_t(written) > text.size() - 1)
        written = GLsizei(text.size() - 1);
    return std::string(text.data(), std::size_t(written));
}

} // namespace Orv::GL::Detail
