#include "demo/resources.h"

#include "core/hash.h"
#include "fs/path_utils.h"
#include "gl/bind_restore.h"
#include "gl/pixel_store.h"
#include "gl/texture2d.h"
#include "strings/lexical.h"
#include "strings/regex.h"

#include <GL/gl.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Orv;

namespace {

const std::uint32_t modulus = 2147483647;

// A side of a noise name; one that does not convert or that the driver
// cannot hold is refused before a byte is allocated.
unsigned noise_side(const std::string &digits, unsigned max_size)
{
    unsigned side = 0;
    try {
        side = lexical_cast<unsigned>(digits);
    } catch (const lexical_error &) {
        throw std::invalid_argument("Resources::create_texture");
    }
    if (side > max_size)
        throw std::invalid_argument("Resources::create_texture");
    return side;
}

unsigned max_texture_size()
{
    GLint size = 0;
    ::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? unsigned(size) : 0;
}

// Byte i is the low byte of the generator's state after i + 1 steps.
std::vector<unsigned char> generate_noise(const std::string &name, std::size_t count)
{
    // The remainder, not a mask: the hash of a name is often above 2^31.
    std::uint64_t state = hash32(name.data(), name.size(), 32) % modulus;
    if (!state)
        state = 1;
    std::vector<unsigned char> bytes(count);
    for (unsigned char &byte: bytes) {
        state = state * 48271 % modulus;
        byte = static_cast<unsigned char>(state & 0xFF);
    }
    return bytes;
}

} // namespace

Resources::Resources(const std::string &pack_name)
{
    require_type<GL::Texture2D>().add_suffix(".noise").set_creator(&Resources::create_texture);
    add_sources(pack_name);
}

GL::Texture2D *Resources::create_texture(const std::string &name)
{
    if (FS::extpart(name) != ".noise")
        return create_texture2d(name);
    static const Regex size_prefix("^([1-9][0-9]*)x([1-9][0-9]*)");
    const RegMatch match = size_prefix.match(name);
    if (!match)
        return nullptr;
    const unsigned max_size = max_texture_size();
    const unsigned width = noise_side(match.group(1).str, max_size);
    const unsigned height = noise_side(match.group(2).str, max_size);
    // Both sides fit the driver, but its limit is no promise about their
    // product.
    const std::uint64_t count = std::uint64_t(width) * height;
    if (count > std::numeric_limits<std::uint32_t>::max())
        throw std::invalid_argument("Resources::create_texture");

    auto texture = std::make_unique<GL::Texture2D>();
    texture->storage(GL::R8, width, height, 1);
    texture->set_min_filter(GL::LINEAR);
    texture->set_mag_filter(GL::LINEAR);
    const std::vector<unsigned char> bytes = generate_noise(name, count);
    // Rows of W bytes with nothing between them, whatever W is.
    GL::PixelStore unpadded;
    unpadded.set_alignment(1);
    {
        GL::BindRestore<GL::PixelStore> unpack(&unpadded);
        texture->image(0, GL::RED, GL::UNSIGNED_BYTE, bytes.data());
    }
    return texture.release();
}
