/*
 * Builds test pictures in memory and BMP files on disk, and reads texture state back from OpenGL
 * so tests can compare it. Picture is an image loader: make hands a temporary one to a
 * Graphics::Image, whose load fills the pixel data through Picture::load, padding each row out to
 * the stride. Every read-back first binds the texture on unit 0 and then activates unit 0, so the
 * glGet calls that follow see that unit's binding for the texture's target. texels also sets the
 * pack alignment to 1, so the rows it returns carry no padding.
 */
#include "texture_support.h"

#include "gl/calls.h"

#include <fstream>
#include <stdexcept>
#include <utility>

namespace Orv::Testing {

Picture::Picture(Graphics::PixelFormat fmt, std::uint32_t width, std::uint32_t height, std::string bytes,
                 std::uint32_t stride)
    : fmt(fmt), width(width), height(height), stride(stride), bytes(std::move(bytes))
{
}

void Picture::load(Graphics::Image::Data &data)
{
    // The row length in the string is its size divided by height, or 0 when height is 0 so there
    // is no division by zero. For example, 18 bytes over 2 rows gives rows of 9; with stride 12
    // each row keeps 12 bytes, and bytes 9 to 11 are set to 0xEE rather than copied.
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
    // A fresh Image is filled from a temporary Picture; a stride of 0 leaves the rows unpadded.
    Picture picture(fmt, width, height, bytes, stride);
    Graphics::Image image;
    image.load(picture);
    return image;
}

namespace {

void bind_for_query(const GL::Texture &texture)
{
    // Binding on unit 0 can leave another unit active, so unit 0 is activated afterwards for the
    // queries.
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
    // The values start at -1, so any entry that OpenGL does not write shows up as -1; count must
    // cover as many values as the parameter returns.
    std::vector<int> values(count, -1);
    ::glGetTexParameteriv(texture.get_target(), name, values.data());
    return values;
}

int level_parameter(const GL::Texture &texture, int level, GLenum name, GLenum target)
{
    bind_for_query(texture);
    GLint value = -1;
    ::glGetTexLevelParameteriv(target ? target : texture.get_target(), level, name, &value);
    return value;
}

std::string texels(const GL::Texture &texture, GLenum format, unsigned size, GLenum target, int level)
{
    bind_for_query(texture);
    // size must cover the whole level, every layer included, because glGetTexImage writes the full
    // image: 256 × 256 RGB needs 196608 bytes. The pack alignment of 1 stays set afterwards.
    std::string bytes(size, '\0');
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glGetTexImage(target ? target : texture.get_target(), level, format, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

namespace {

std::string le32(std::uint32_t v)
{
    // Gives the bytes of v lowest first, as BMP headers store numbers; each char cast keeps only
    // the low 8 bits of its shift.
    return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

} // namespace

std::string bmp_file(std::uint32_t width, std::uint32_t height, const std::string &bytes)
{
    const std::uint32_t row = width * 3;
    // Rows are padded with zeros to a multiple of 4 bytes: width 2 gives 6 bytes padded to 8, and
    // width 4 gives 12 bytes with no padding.
    const std::uint32_t padded = (row + 3) / 4 * 4;
    std::string pixels;
    for (std::uint32_t y = 0; y < height; ++y)
        pixels += bytes.substr(y * row, row) + std::string(padded - row, '\0');
    // One plane of 24 bits, uncompressed; the rest of the 40-byte header 0.
    const std::string dib = le32(40) + le32(width) + le32(height) + std::string("\1\0\x18\0", 4) + std::string(24, '\0');
    // The file header holds the signature, the total size (14 + 40 + pixel bytes), a zero field
    // and the pixel offset 54. For a 2 × 12 strip, 12 rows of 8 bytes make 96 pixel bytes and a
    // total of 150.
    return "BM" + le32(std::uint32_t(14 + 40 + pixels.size())) + le32(0) + le32(14 + 40) + dib + pixels;
}

void write_file(const std::string &path, const std::string &bytes)
{
    // trunc replaces any existing file; a failed open or write leaves the stream failed, and that
    // turns into an exception naming the path.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file)
        throw std::runtime_error("write_file " + path);
}

std::string fixture(const std::string &name)
{
    // ORV_SOURCE_DIR is joined to the directory at compile time, and fixture("") gives the
    // directory itself with a trailing slash.
    return ORV_SOURCE_DIR "/tests/gl/textures/files/" + name;
}

} // namespace Orv::Testing
