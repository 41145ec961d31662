#pragma once
// What the mini-demo and monitor tests share: a production collection over
// texts given here, the fixtures of tests/demo/gl/minidemo and the
// production's data, asked in that order; and a screen object whose
// default pass has a surface texture on unit 0.

#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "demoscene/resources.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/programs/program.h"
#include "gl/render/render_pass.h"
#include "gl/render/tag.h"
#include "gl/render/technique.h"
#include "gl/scene/mesh.h"
#include "gl/scene/object.h"
#include "gl/texture2d.h"

#include <GL/gl.h>

#include <list>
#include <map>
#include <string>

namespace Orv::Testing {

using Texts = std::map<std::string, std::string>;

// The fixtures' folder.
inline const char *const minidemo_fixtures = ORV_SOURCE_DIR "/tests/demo/gl/minidemo";

class MiniDemoResources: public DemoScene::Resources {
public:
    // Without data, only the texts and the fixtures.
    explicit MiniDemoResources(const Texts &given = {}, bool with_data = true)
    {
        for (const auto &[name, text]: given)
            add_text(name, text);
        add_source(builtins);
        files.add_directory(FS::Path(minidemo_fixtures), false);
        if (with_data)
            files.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
        add_source(files);
    }

    // A file in front of the others, replacing one given before under the
    // name.
    void add_text(const std::string &name, const std::string &text)
    {
        const std::string &kept = texts.emplace_back(text);
        builtins.add_object(name, kept.data(), static_cast<unsigned>(kept.size()));
    }

private:
    std::list<std::string> texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource files;
};

// "screen_quad.mesh" with a white surface texture on unit 0 of its default
// pass, and a "shadow" pass with a program of its own.
struct ScreenObject {
    explicit ScreenObject(DataFile::Collection &collection)
        : shadow_program(collection.get<GL::Program>("green_demo.glsl")),
          object(collection.get<GL::Mesh>("screen_quad.mesh"), &technique)
    {
        const unsigned char white[4] = {255, 255, 255, 255};
        surface.storage(GL::RGBA8, 1, 1, 1);
        surface.image(0, GL::RGBA, GL::UNSIGNED_BYTE, white);
        technique.add_pass(GL::Tag()).set_texture(0, &surface);
        technique.add_pass("shadow").set_shader_program(shadow_program, nullptr);
    }

    GL::Texture2D surface;
    const GL::Program *shadow_program;
    GL::Technique technique;
    GL::Object object;
};

// A level-0 parameter of the texture as GL holds it.
inline GLint level_parameter(const GL::Texture2D &texture, GLenum parameter)
{
    GLint value = -1;
    GL::glGetTextureLevelParameteriv(texture.get_id(), 0, parameter, &value);
    return value;
}

} // namespace Orv::Testing
