/*
 * Holds a pass's draw settings and hands them to the renderer in apply. Copies share program data
 * and material through RefPtr but each owns a raw Texturing, deep-copied and deleted in the
 * destructor. RenderPass::Loader fills a pass from a block. Each "texunit" block goes to a
 * TextureLoader, which holds the chosen texture until finish attaches it. An inline texture is
 * then moved into a list kept until exit.
 */
#include "gl/render/render_pass.h"

#include "gl/exceptions.h"
#include "gl/programs/program.h"
#include "gl/programs/program_data.h"
#include "gl/render/material.h"
#include "gl/render/renderer.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"

#include <vector>

namespace Orv::GL {

namespace {

// Inline textures of passes: copies of a pass point to them, so they stay
// until exit. Reachable from here, and never deleted, so that no texture is
// deleted after the context is gone.
void keep_inline_texture(Texture2D *texture)
{
    static auto *const kept = new std::vector<Texture2D *>;
    kept->push_back(texture);
}

} // namespace

RenderPass::RenderPass() = default;

RenderPass::RenderPass(const RenderPass &other)
    : shader_program(other.shader_program),
      shader_data(other.shader_data),
      uniform_slots(other.uniform_slots),
      material(other.material),
      material_slot(other.material_slot),
      texture_slots(other.texture_slots),
      back_faces(other.back_faces)
{
    // texturing starts at its null default here, so the delete inside copy_texturing deletes
    // nothing.
    copy_texturing(other.texturing);
}

RenderPass &RenderPass::operator=(const RenderPass &other)
{
    // The texturing is replaced before it is copied from.
    if (this == &other)
        return *this;
    shader_program = other.shader_program;
    shader_data = other.shader_data;
    uniform_slots = other.uniform_slots;
    material = other.material;
    material_slot = other.material_slot;
    texture_slots = other.texture_slots;
    back_faces = other.back_faces;
    copy_texturing(other.texturing);
    return *this;
}

RenderPass::~RenderPass()
{
    delete texturing;
}

void RenderPass::copy_texturing(const Texturing *other)
{
    // The copy is made before the old texturing is deleted, so a throwing copy leaves the old one
    // in place.
    Texturing *copy = other ? new Texturing(*other) : nullptr;
    delete texturing;
    texturing = copy;
}

void RenderPass::set_shader_program(const Program *program, const ProgramData *data)
{
    shader_program = program;
    // Copied into a RefPtr that this pass and its later copies share.
    shader_data = data ? RefPtr<ProgramData>(new ProgramData(*data)) : RefPtr<ProgramData>();
}

const std::string &RenderPass::get_slotted_uniform_name(const std::string &slot) const
{
    // A static empty string, so the returned reference outlives the call when the slot is missing.
    static const std::string none;
    const auto i = uniform_slots.find(slot);
    return i != uniform_slots.end() ? i->second : none;
}

void RenderPass::set_material(const Material *mat)
{
    // keep() stops the RefPtr from deleting the caller's material, unlike an inline one.
    RefPtr<const Material> kept(mat);
    kept.keep();
    material = kept;
}

void RenderPass::set_texture(unsigned index, const Texture *texture)
{
    if (!texturing)
        texturing = new Texturing;
    texturing->attach(index, texture);
}

int RenderPass::get_texture_index(const std::string &slot) const
{
    const auto i = texture_slots.find(slot);
    // Units are stored unsigned; the cast lets -1 mark a missing slot.
    return i != texture_slots.end() ? static_cast<int>(i->second) : -1;
}

void RenderPass::apply(Renderer &renderer) const
{
    renderer.set_texturing(texturing);
    renderer.set_material(material.get());
    // Null data pushes nothing onto the renderer's data stack, leaving what is already stacked in
    // force.
    renderer.set_shader_program(shader_program, shader_data.get());
    renderer.set_reverse_winding(back_faces);
}

RenderPass::Loader::Loader(RenderPass &pass): CollectionObjectLoader(pass)
{
    init();
}

RenderPass::Loader::Loader(RenderPass &pass, DataFile::Collection &collection):
    CollectionObjectLoader(pass, collection)
{
    init();
}

void RenderPass::Loader::init()
{
    add("back_faces", &Loader::back_faces);
    // Two handlers for "material": without an argument the block defines one inline, with a name
    // it comes from the collection.
    add("material", &Loader::material_inline);
    add("material", &Loader::material);
    add("material_slot", &Loader::material_slot);
    add("shader", &Loader::shader);
    add("texunit", &Loader::texunit);
    add("texunit", &Loader::texunit_named);
    add("uniforms", &Loader::uniforms);
    add("uniform_slot", &Loader::uniform_slot);
}

void RenderPass::Loader::back_faces(bool value)
{
    obj->back_faces = value;
}

void RenderPass::Loader::material_inline()
{
    // Loaded into a RefPtr, so a failing block deletes it and the pass keeps its earlier material.
    RefPtr<Material> mat(new Material);
    if (coll) {
        Material::Loader loader(*mat, *coll);
        load_sub_with(loader);
    } else {
        Material::Loader loader(*mat);
        load_sub_with(loader);
    }
    obj->material = mat;
}

void RenderPass::Loader::material(const std::string &name)
{
    obj->set_material(get_collection().get<Material>(name));
}

void RenderPass::Loader::material_slot(const std::string &name)
{
    obj->material_slot = name;
}

void RenderPass::Loader::shader(const std::string &name)
{
    obj->shader_program = get_collection().get<Program>(name);
}

void RenderPass::Loader::texunit(unsigned index)
{
    // Made here as set_texture does, since TextureLoader needs a texturing to attach to.
    if (!obj->texturing)
        obj->texturing = new Texturing;
    if (coll) {
        TextureLoader loader(*obj->texturing, index, *coll);
        load_sub_with(loader);
    } else {
        TextureLoader loader(*obj->texturing, index);
        load_sub_with(loader);
    }
}

void RenderPass::Loader::texunit_named(unsigned index, const std::string &slot)
{
    // The slot is recorded only after the unit's block loaded; a later statement for the same slot
    // overwrites it.
    texunit(index);
    obj->texture_slots[slot] = index;
}

void RenderPass::Loader::uniforms()
{
    // The data is built for the program, so "shader" must come before "uniforms" in the block.
    if (!obj->shader_program)
        throw invalid_operation("RenderPass::Loader::uniforms");
    RefPtr<ProgramData> data(new ProgramData(obj->shader_program));
    ProgramData::Loader loader(*data);
    load_sub_with(loader);
    obj->shader_data = data;
}

void RenderPass::Loader::uniform_slot(const std::string &name)
{
    uniform_slot2(name, name);
}

void RenderPass::Loader::uniform_slot2(const std::string &uniform, const std::string &slot)
{
    // Keyed by slot: a second statement for the same slot replaces the uniform name.
    obj->uniform_slots[slot] = uniform;
}

RenderPass::TextureLoader::TextureLoader(Texturing &texturing, unsigned index):
    CollectionObjectLoader(texturing), index(index)
{
    init();
}

RenderPass::TextureLoader::TextureLoader(Texturing &texturing, unsigned index, DataFile::Collection &collection):
    CollectionObjectLoader(texturing, collection), index(index)
{
    init();
}

RenderPass::TextureLoader::~TextureLoader() = default;

void RenderPass::TextureLoader::init()
{
    add("texture", &TextureLoader::texture);
    add("texture2d", &TextureLoader::texture2d);
}

void RenderPass::TextureLoader::hold(const Texture *texture, std::unique_ptr<Texture2D> inline_texture)
{
    // A later keyword in the block replaces both; an inline texture replaced this way is destroyed
    // by its unique_ptr.
    held = texture;
    owned = std::move(inline_texture);
}

void RenderPass::TextureLoader::texture(const std::string &name)
{
    hold(get_collection().get<Texture>(name), nullptr);
}

void RenderPass::TextureLoader::texture2d()
{
    auto tex = std::make_unique<Texture2D>();
    if (coll) {
        Texture2D::Loader loader(*tex, *coll);
        load_sub_with(loader);
    } else {
        Texture2D::Loader loader(*tex);
        load_sub_with(loader);
    }
    const Texture *texture = tex.get();
    hold(texture, std::move(tex));
}

void RenderPass::TextureLoader::finish()
{
    // A block with neither keyword leaves the unit as it was.
    if (!held)
        return;
    // Attaching may throw: the texture stays held, and an inline one is
    // destroyed with the loader.
    obj->attach(index, held);
    // Cleared first, so running finish again does nothing.
    held = nullptr;
    if (owned)
        keep_inline_texture(owned.release());
}

} // namespace Orv::GL
