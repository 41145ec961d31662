#pragma once
// The engine's records of the OpenGL texture units: how many there are,
// which one is active, which texture the engine bound on each and whether
// fixed-function texturing is enabled for it.
//
// Textures keep these records when they bind to or unbind from a unit, so
// that binding a texture already on its unit makes no GL call; a record
// holds its texture by pointer and calls nothing of it. The records are
// made on demand up to the highest unit asked for and never move, so
// references to them stay valid. The unit counts are queried once. Plain
// class-wide state: the GL thread only.

namespace Orv::GL {

class Texture;

class TexUnit {
public:
    // Not a unit of the table: no legacy texturing, no texture.
    TexUnit() = default;

    unsigned get_index() const { return index; }
    const Texture *get_texture() const { return texture; }
    // Whether fixed-function texturing can be enabled on the unit.
    bool supports_legacy() const { return legacy; }
    bool is_legacy_enabled() const { return legacy_enabled; }

    // glActiveTexture unless the unit is active already; none for unit 0
    // while no unit was made active, as OpenGL starts with it.
    void activate();
    // Records the texture (or none) and whether its target is enabled for
    // fixed-function texturing, which counts only with a texture on a
    // legacy unit. True when the record changed, so that the caller makes
    // its GL calls.
    bool set_texture(const Texture *texture, bool legacy);

    // Units usable by shaders and textures: GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS
    // with GL_ARB_vertex_shader, else GL_MAX_TEXTURE_UNITS with
    // GL_ARB_multitexture, else 1.
    static unsigned get_n_units();
    // Units with fixed-function texturing: GL_MAX_TEXTURE_UNITS with
    // GL_ORV_legacy_features, else 0.
    static unsigned get_n_legacy_units();
    // unsupported_extension "GL_ARB_multitexture" for a unit above 0
    // without it, then std::out_of_range "TexUnit::get_unit" for a unit
    // beyond the count.
    static TexUnit &get_unit(unsigned n);
    // The active unit; unit 0, made active without a GL call, when none was.
    static TexUnit &current();
    // The lowest unit whose record holds the texture, or null.
    static TexUnit *find_unit(const Texture *texture);

private:
    unsigned index = 0;
    bool legacy = false;
    const Texture *texture = nullptr;
    bool legacy_enabled = false;
};

} // namespace Orv::GL
