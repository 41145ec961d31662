#include "texture_support.h"

#include "gl/calls.h"

#include <utility>

namespace Orv::Testing {

Picture::Picture(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t height, std::string bytes,
                 std::uint32_t stride)
    : fmt(fmt), width(width), height(height), stride(stride), bytes(std::move(bytes))
{
}

void Picture::load(Graphics::Image::Data &data)
{
    const std::uint32_t row = height ? std::uint32_t(bytes.size() / height) : 0;
    const std::uint32_t padded = stride ? stride : row;
    allocate(data, fmt, width, height, padded);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < padded; ++x)
            data.pixels[y * padded + x] = x < row ? std::uint8_t(bytes[y * row + x]) : 0xEE;
}

Graphics::Image Picture::make(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t height,
                              const std::string &bytes, std::uint32_t stride)
{
    Picture picture(fmt, width, height, bytes, stride);
    Graphics::Image image;
    image.load(picture);
    return image;
}

namespace {

void bind_for_query(const GL::Texture &texture)
{
    texture.bind_to(0, false);
    GL::TexUnit::get_unit(0).activate();
}

} // namespace

int texture_parameter(const GL::Texture &texture, GLenum name)
{
    return texture_parameters(texture, name, 1)[0];
}

std::vector<int> texture_parameters(const GL::Texture &texture, GLenum name, unsigned count)
{
    bind_for_query(texture);
    std::vector<int> values(count, -1);
    ::glGetTexParameteriv(texture.get_target(), name, values.data());
    return values;
}

int level_parameter(const GL::Texture &texture, int level, GLenum name)
{
    bind_for_query(texture);
    GLint value = -1;
    ::glGetTexLevelParameteriv(texture.get_target(), level, name, &value);
    return value;
}

std::string texels(const GL::Texture &texture, GLenum format, unsigned size)
{
    bind_for_query(texture);
    std::string bytes(size, '\0');
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glGetTexImage(texture.get_target(), 0, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

std::string fixture(const std::string &name)
{
    return ORV_SOURCE_DIR "/tests/gl/textures/files/" + name;
}

} // namespace Orv::Testing
