#pragma once
// How an object is drawn in one render pass: the shader program with its
// uniform values, the material, the textures on their units and whether
// back faces are drawn in place of front faces.
//
// The program belongs to someone else (the resource collection). The shader
// data and the material are shared by copies of a pass; a material the pass
// defined inline is owned (destroyed with its last sharer), a named or set
// one is not. Each pass has a texturing of its own, made on the first
// texture; the textures are never owned.
//
// Slot names let an inheriting technique replace the material, a texture
// unit or a uniform by name.
//
// Read from "pass" blocks by RenderPass::Loader. An inline "texture2d" of a
// "texunit" block lives until the program ends, since copies of the pass
// point to it; it is never deleted, so no texture is deleted after the
// context is gone.

#include "core/ref_ptr.h"
#include "datafile/collection_object_loader.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Orv::GL {

class Material;
class Program;
class ProgramData;
class Renderer;
class Texture;
class Texture2D;
class Texturing;

class RenderPass {
public:
    class Loader;
    class TextureLoader;

    RenderPass();
    // Shares the shader data and the material; the copy gets a texturing of
    // its own with the same textures.
    RenderPass(const RenderPass &other);
    RenderPass &operator=(const RenderPass &other);
    ~RenderPass();

    // The pass keeps a private copy of the data; null data gives none.
    void set_shader_program(const Program *program, const ProgramData *data);
    const Program *get_shader_program() const { return shader_program; }
    const ProgramData *get_shader_data() const { return shader_data.get(); }
    // Empty when the slot is absent.
    const std::string &get_slotted_uniform_name(const std::string &slot) const;

    // Not owned.
    void set_material(const Material *material);
    const Material *get_material() const { return material.get(); }
    const std::string &get_material_slot_name() const { return material_slot; }

    // Makes the texturing when there is none. std::out_of_range
    // "Texturing::set_attachment" for a unit at or above the unit count.
    void set_texture(unsigned index, const Texture *texture);
    // Null until the first texture.
    const Texturing *get_texturing() const { return texturing; }
    // -1 when the slot is absent.
    int get_texture_index(const std::string &slot) const;

    bool get_back_faces() const { return back_faces; }

    // Texturing (null clears the single texture too), material, program
    // with its data, reverse winding. The renderer binds at its next draw.
    void apply(Renderer &renderer) const;

private:
    void copy_texturing(const Texturing *other);

    const Program *shader_program = nullptr;
    RefPtr<ProgramData> shader_data;
    std::map<std::string, std::string> uniform_slots;
    RefPtr<const Material> material;
    std::string material_slot;
    Texturing *texturing = nullptr;
    std::map<std::string, std::uint32_t> texture_slots;
    bool back_faces = false;
};

// "shader" name, "material" block or name, "material_slot" name,
// "back_faces" bool, "texunit" unit [slot] block, "uniforms" block,
// "uniform_slot" name. "shader", a named "material" and "texture" need the
// collection (no_collection otherwise); "uniforms" before "shader" is
// invalid_operation "RenderPass::Loader::uniforms".
class RenderPass::Loader: public DataFile::CollectionObjectLoader<RenderPass> {
public:
    explicit Loader(RenderPass &pass);
    Loader(RenderPass &pass, DataFile::Collection &collection);

    // The slot maps to a uniform of another name; bound to no keyword.
    void uniform_slot2(const std::string &uniform, const std::string &slot);

private:
    void init();

    void back_faces(bool value);
    void material_inline();
    void material(const std::string &name);
    void material_slot(const std::string &name);
    void shader(const std::string &name);
    void texunit(unsigned index);
    void texunit_named(unsigned index, const std::string &slot);
    void uniforms();
    void uniform_slot(const std::string &name);
};

// The block of "texunit": "texture" name or "texture2d" block, the last
// one winning. finish attaches the texture held (if any) to the unit; a
// texture still held when the loader goes, because loading failed, is
// destroyed when it was inline.
class RenderPass::TextureLoader: public DataFile::CollectionObjectLoader<Texturing> {
public:
    TextureLoader(Texturing &texturing, unsigned index);
    TextureLoader(Texturing &texturing, unsigned index, DataFile::Collection &collection);
    ~TextureLoader() override;

    void finish() override;

private:
    void init();
    void hold(const Texture *texture, std::unique_ptr<Texture2D> inline_texture);

    void texture(const std::string &name);
    void texture2d();

    unsigned index;
    const Texture *held = nullptr;
    std::unique_ptr<Texture2D> owned;
};

} // namespace Orv::GL
