// The item types of the GL resource collection. The constructor lives with
// the render and scene layers because it names their classes; the header
// stays with the textures, whose loaders read its settings.

#include "gl/resources.h"

#include "datafile/builtin_source.h"
#include "gl/render/lighting.h"
#include "gl/render/material.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/font.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/pose.h"
#include "gl/texture1d.h"
#include "gl/texture2d.h"
#include "gl/texture2d_array.h"
#include "gl/texture3d.h"
#include "gl/texture_cube.h"

namespace Orv::GL {

Resources::Resources() : default_filter(Texture::can_generate_mipmap() ? LINEAR_MIPMAP_LINEAR : LINEAR)
{
    // Suffixes before keywords: a type without suffix takes "." and its
    // keyword as one.
    add_type<Animation>().add_suffix(".anim").set_keyword("animation");
    add_type<Armature>().add_suffix(".arma").set_keyword("armature");
    add_type<Font>().set_keyword("font");
    add_type<KeyFrame>().add_suffix(".kframe").set_keyword("keyframe");
    add_type<Lighting>().add_suffix(".lightn").set_keyword("lighting");
    add_type<Material>().add_suffix(".mat").set_keyword("material");
    add_type<Pose>().set_keyword("pose");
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

} // namespace Orv::GL
