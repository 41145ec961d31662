#pragma once
// What the texture tests share: pictures made in memory, and read-backs of
// a texture's parameters, levels and texels from OpenGL.

#include "gl/texture.h"
#include "gl/texunit.h"
#include "images/image.h"
#include "images/image_loader.h"
#include "io/base.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::Testing {

// A picture of the format whose bytes are given row by row, bottom row
// first; rows are padded to stride bytes (0: no padding).
class Picture: public Graphics::ImageLoader {
public:
    Picture(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t height, std::string bytes,
            std::uint32_t stride = 0);

    void load(Graphics::Image::Data &data) override;

    // The decoded image.
    static Graphics::Image make(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t height,
                                const std::string &bytes, std::uint32_t stride = 0);

private:
    Graphics::PixelFormat fmt;
    std::uint32_t width, height, stride;
    std::string bytes;
};

// Bind the texture on unit 0 (no fixed-function enable), make unit 0
// active and ask OpenGL.
int texture_parameter(const GL::Texture &texture, GLenum name);
std::vector<int> texture_parameters(const GL::Texture &texture, GLenum name, unsigned count);
// Levels and texels are read from the texture's target, or from the one
// given (a cube map's face).
int level_parameter(const GL::Texture &texture, int level, GLenum name, GLenum target = 0);
// A level's texels in the format, rows packed without padding; every layer
// of a layered texture, one after another.
std::string texels(const GL::Texture &texture, GLenum format, unsigned size, GLenum target = 0, int level = 0);

// The bytes of an uncompressed 24-bit BMP file whose rows, bottom row
// first, each hold width × 3 bytes of the string (rows padded here).
std::string bmp_file(std::uint32_t width, std::uint32_t height, const std::string &bytes);
// Writes the bytes to the file, replacing it.
void write_file(const std::string &path, const std::string &bytes);

// The path of a fixture under tests/gl/textures/files.
std::string fixture(const std::string &name);

} // namespace Orv::Testing
