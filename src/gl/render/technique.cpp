/*
 * Keeps a technique's passes in a map keyed by tag and rewrites them by slot. Textures are set by
 * slot index, materials by slot name, and uniform values go through a per-pass copy of the shader
 * data. The loaders fill the map from data files. "pass" loads a RenderPass and inserts a copy
 * under its tag. "inherit" copies another technique's passes from the collection and reads its
 * block with InheritLoader, whose statements call the replace methods.
 */
#include "gl/render/technique.h"

#include "core/exceptions.h"
#include "gl/programs/program_data.h"
#include "gl/render/material.h"
#include "gl/texture.h"

#include <memory>
#include <vector>

namespace Orv::GL {

RenderPass &Technique::add_pass(const Tag &tag)
{
    // try_emplace inserts a default pass only when the tag is absent; on a duplicate the map is
    // unchanged and key_error is thrown.
    const auto [i, inserted] = passes.try_emplace(tag);
    if (!inserted)
        throw key_error(tag);
    return i->second;
}

bool Technique::has_pass(const Tag &tag) const
{
    return passes.count(tag);
}

const RenderPass &Technique::get_pass(const Tag &tag) const
{
    const auto i = passes.find(tag);
    if (i == passes.end())
        throw key_error(tag);
    return i->second;
}

bool Technique::replace_texture(const std::string &slot, const Texture *texture)
{
    bool replaced = false;
    for (auto &[tag, pass]: passes) {
        // A negative index means the pass lacks the slot. Every matching pass is changed, not only
        // the first.
        const int index = pass.get_texture_index(slot);
        if (index >= 0) {
            pass.set_texture(static_cast<unsigned>(index), texture);
            replaced = true;
        }
    }
    return replaced;
}

bool Technique::replace_material(const std::string &slot, const Material *material)
{
    bool replaced = false;
    for (auto &[tag, pass]: passes)
        if (!pass.get_material_slot_name().empty() && pass.get_material_slot_name() == slot) {
            pass.set_material(material);
            replaced = true;
        }
    return replaced;
}

bool Technique::replace_uniforms(const ProgramData &values)
{
    // The names are read once and reused for every pass.
    const std::vector<std::string> names = values.get_uniform_names();
    bool replaced = false;
    for (auto &[tag, pass]: passes) {
        // Created at the first slotted name only, so a pass that slots none keeps its data object
        // untouched. One copy gathers all of a pass's values.
        std::unique_ptr<ProgramData> data;
        for (const std::string &name: names) {
            const std::string &uniform = pass.get_slotted_uniform_name(name);
            if (uniform.empty())
                continue;
            if (!data) {
                // A pass with a slot but no data of its own starts empty.
                const ProgramData *old = pass.get_shader_data();
                // Writing into a copy leaves other passes that share the old data unchanged.
                data = old ? std::make_unique<ProgramData>(*old) : std::make_unique<ProgramData>();
            }
            data->uniform(uniform, values.get_uniform(name));
        }
        if (data) {
            // The pass keeps its program; only its data is replaced.
            pass.set_shader_program(pass.get_shader_program(), data.get());
            replaced = true;
        }
    }
    return replaced;
}

bool Technique::has_shaders() const
{
    for (const auto &[tag, pass]: passes)
        if (pass.get_shader_program())
            return true;
    return false;
}

Technique::Loader::Loader(Technique &technique): CollectionObjectLoader(technique)
{
    init();
}

Technique::Loader::Loader(Technique &technique, DataFile::Collection &collection):
    CollectionObjectLoader(technique, collection)
{
    init();
}

void Technique::Loader::init()
{
    add("inherit", &Loader::inherit);
    add("pass", &Loader::pass);
}

void Technique::Loader::inherit(const std::string &name)
{
    DataFile::Collection &collection = get_collection();
    const Technique *base = collection.get<Technique>(name);
    // When a technique inherits itself the copy is skipped, but the block is still read.
    if (base != obj)
        obj->passes = base->passes;
    InheritLoader loader(*obj, collection);
    load_sub_with(loader);
}

void Technique::Loader::pass(const std::string &tag_name)
{
    // The pass is built in a local and copied in after its block loads, so a failing block adds
    // nothing. A tag clash is detected only after loading.
    RenderPass pass;
    // With a collection, the pass loader can resolve names through it.
    if (coll) {
        RenderPass::Loader loader(pass, *coll);
        load_sub_with(loader);
    } else {
        RenderPass::Loader loader(pass);
        load_sub_with(loader);
    }
    obj->add_pass(Tag(tag_name)) = pass;
}

Technique::InheritLoader::InheritLoader(Technique &technique, DataFile::Collection &collection):
    CollectionObjectLoader(technique, collection)
{
    add("material", &InheritLoader::material);
    add("texture", &InheritLoader::texture);
    add("uniforms", &InheritLoader::uniforms);
}

void Technique::InheritLoader::material(const std::string &slot, const std::string &name)
{
    const Material *mat = get_collection().get<Material>(name);
    // The name is tried as a material slot first; only when no pass has that slot is it taken as a
    // pass tag.
    if (obj->replace_material(slot, mat))
        return;
    const Tag tag(slot);
    const auto named = obj->passes.find(tag);
    if (named == obj->passes.end())
        throw key_error(tag);
    const Material *old = named->second.get_material();
    // A pass without a material just gets the new one; no other pass is changed.
    if (!old) {
        named->second.set_material(mat);
        return;
    }
    // Gathered first: replacing the last share of an inline material
    // destroys it.
    std::vector<RenderPass *> sharing;
    for (auto &[t, pass]: obj->passes)
        if (pass.get_material() == old)
            sharing.push_back(&pass);
    for (RenderPass *pass: sharing)
        pass->set_material(mat);
}

void Technique::InheritLoader::texture(const std::string &slot, const std::string &name)
{
    // Unlike a uniform, a texture slot that no pass has is an error.
    if (!obj->replace_texture(slot, get_collection().get<Texture>(name)))
        throw key_error(slot);
}

void Technique::InheritLoader::uniforms()
{
    ProgramData values;
    ProgramData::Loader loader(values);
    load_sub_with(loader);
    // The result is ignored: values whose names no pass slots are dropped without error.
    obj->replace_uniforms(values);
}

} // namespace Orv::GL
