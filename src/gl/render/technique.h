#pragma once
// How an object is drawn in each render pass: a map from pass tag to render
// pass, ordered by the tags' ids. A copy copies the passes as RenderPass
// copies do (shared shader data and materials, own texturing).
//
// A technique may inherit the passes of another and then replace materials,
// textures and uniform values of those passes by slot name, so that one base
// technique serves many objects.
//
// Key errors for a tag read "Orv::GL::Tag()": a tag has no text.

#include "datafile/collection_object_loader.h"
#include "gl/render/render_pass.h"
#include "gl/render/tag.h"

#include <map>
#include <string>

namespace Orv::GL {

class Material;
class ProgramData;
class Texture;

class Technique {
public:
    class Loader;
    class InheritLoader;

    // An empty pass; key_error when the tag is present.
    RenderPass &add_pass(const Tag &tag);
    bool has_pass(const Tag &tag) const;
    // key_error when absent.
    const RenderPass &get_pass(const Tag &tag) const;
    const std::map<Tag, RenderPass> &get_passes() const { return passes; }

    // Every pass with the texture slot gets the texture on its unit; true
    // when one had the slot.
    bool replace_texture(const std::string &slot, const Texture *texture);
    // Every pass whose material slot is the (non-empty) name gets the
    // material, not owned; true when one did.
    bool replace_material(const std::string &slot, const Material *material);
    // Each value whose name a pass slots goes into a new copy of that pass's
    // shader data under the uniform the slot maps to; passes that slot none
    // keep their data object. A pass with a slot but no shader data starts
    // from an empty set tied to no program. True when a value was placed.
    bool replace_uniforms(const ProgramData &values);
    bool has_shaders() const;

private:
    std::map<Tag, RenderPass> passes;
};

// ".tech" files: "inherit" name [block] replaces every pass by copies of the
// named technique's (unless it names the technique itself) and reads the
// block with an InheritLoader; "pass" tag block adds a pass, key_error for a
// present tag. "inherit" needs the collection.
class Technique::Loader: public DataFile::CollectionObjectLoader<Technique> {
public:
    explicit Loader(Technique &technique);
    Loader(Technique &technique, DataFile::Collection &collection);

private:
    void init();

    void inherit(const std::string &name);
    void pass(const std::string &tag);
};

// The block of "inherit": "material" slot name, "texture" slot name and
// "uniforms" block. A material slot may also be a pass name (its pass, and
// every pass sharing that pass's material, get the new one); a slot that
// is neither, or a texture slot no pass has, is a key_error.
class Technique::InheritLoader: public DataFile::CollectionObjectLoader<Technique> {
public:
    InheritLoader(Technique &technique, DataFile::Collection &collection);

private:
    void material(const std::string &slot, const std::string &name);
    void texture(const std::string &slot, const std::string &name);
    void uniforms();
};

} // namespace Orv::GL
