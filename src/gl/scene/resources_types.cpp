// The item types of the GL resource collection. The constructor lives with
// the render and scene layers because it names their classes; the header
// stays with the textures, whose loaders read its settings.

#include "gl/resources.h"

#include "datafile/builtin_source.h"
#include "fs/path_utils.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/technique.h"
#include "gl/resource_manager.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/camera.h"
#include "gl/scene/font.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/scene/pose.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"
#include "io/seekable.h"
#include "strings/format.h"

#include <memory>

namespace Orv::GL {

// Mipmapped linear filtering is the default only when textures can generate mipmaps.
Resources::Resources() : default_filter(Texture::can_generate_mipmap() ? LINEAR_MIPMAP_LINEAR : LINEAR)
{
    // Suffixes before keywords: a type without suffix takes "." and its
    // keyword as one.
    add_type<Animation>().add_suffix(".anim").set_keyword("animation");
    add_type<Armature>().add_suffix(".arma").set_keyword("armature");
    add_type<Camera>().set_keyword("camera");
    add_type<Font>().set_keyword("font");
    add_type<KeyFrame>().add_suffix(".kframe").set_keyword("keyframe");
    add_type<Lighting>().add_suffix(".lightn").set_keyword("lighting");
    add_type<Material>().add_suffix(".mat").set_keyword("material");
    // Meshes and programs get creators: create_mesh hands the mesh to the resource manager, and
    // create_program compiles and links a source.
    add_type<Mesh>().set_creator(&Resources::create_mesh).set_keyword("mesh");
    add_type<Object>().set_keyword("object");
    add_type<PipelineTemplate>().add_suffix(".pipe").set_keyword("pipeline");
    add_type<Pose>().set_keyword("pose");
    // Because the keyword is set before any suffix, this type also takes ".shader", which
    // create_program declines.
    add_type<Program>().set_creator(&Resources::create_program).set_keyword("shader").add_suffix(".glsl");
    add_type<Technique>().add_suffix(".tech").set_keyword("technique");
    add_type<Texture1D>().add_suffix(".tex1d").set_keyword("texture1d").add_extractor<Texture>();
    add_type<Texture2D>()
        .add_suffix(".tex2d")
        .add_suffix(".png")
        .add_suffix(".jpg")
        .set_keyword("texture2d")
        .set_creator(&Resources::create_texture2d)
        .add_extractor<Texture>();
    add_type<Texture3D>().add_suffix(".tex3d").set_keyword("texture3d").add_extractor<Texture>();
    add_type<TextureCube>().add_suffix(".texcb").set_keyword("texture_cube").add_extractor<Texture>();
    add_type<Texture2DArray>().add_suffix(".tex2da").set_keyword("texture2d_array").add_extractor<Texture>();
    add_source(get_builtins());
}

Mesh *Resources::create_mesh(const std::string &name)
{
    // Returns nullptr both without a resource manager and when the name cannot be opened. The
    // stream opened here only checks that the name exists, and the temporary unique_ptr closes it
    // at once.
    if (!resource_manager)
        return nullptr;
    if (!std::unique_ptr<IO::Seekable>(open_raw(name)))
        return nullptr;
    // The unique_ptr holds the mesh until release, so a throwing set_resource_location deletes it.
    // The location records this collection and the name for the manager.
    auto mesh = std::make_unique<Mesh>(resource_manager);
    resource_manager->set_resource_location(*mesh, *this, name);
    return mesh.release();
}

Program *Resources::create_program(const std::string &name)
{
    // ".shader" names are declined with nullptr, so only other names, such as ".glsl" ones, are
    // compiled here.
    if (FS::extpart(name) == ".shader")
        return nullptr;
    // Held by unique_ptr, so the stream closes on every return and when compiling throws.
    const std::unique_ptr<IO::Seekable> stream(open_raw(name));
    if (!stream)
        return nullptr;
    ProgramCompiler compiler;
    compiler.compile(*stream, this, name);
    auto program = std::make_unique<Program>();
    // The driver's log names no file (an empty source links no stage).
    try {
        compiler.add_shaders(*program);
        program->link();
    } catch (const compile_error &e) {
        // The rethrown error is prefixed with the resource name, as "name: log", and the unlinked
        // program is deleted with its unique_ptr. Exceptions other than compile_error pass through
        // unchanged.
        throw compile_error(format("%s: %s", name, e.what()));
    }
    // Ownership passes to the caller only after a successful link.
    return program.release();
}

} // namespace Orv::GL
