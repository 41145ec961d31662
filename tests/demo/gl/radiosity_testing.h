#pragma once
// What the radiosity tests share: a collection of the items the map asks
// for, from texts given here (minimal stand-in shaders by default) or from
// the production's data folder, and read-backs of probe arrays.

#include "datafile/builtin_source.h"
#include "datafile/directory_source.h"
#include "datafile/parser.h"
#include "demo/radiosity_map.h"
#include "gl/resources.h"
#include "io/memory.h"

#include <GL/gl.h>

#include <map>
#include <string>
#include <vector>

namespace Orv::Testing {

inline const char *const effect2d_mesh = R"(vertices VERTEX2
{
	vertex -1 1;
	vertex -1 -1;
	vertex 1 1;
	vertex 1 -1;
};
batch TRIANGLE_STRIP { indices 0 1 2 3; };
)";

// Links, and writes nothing worth reading.
inline const char *const stand_in_shader = R"(#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
}
#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main()
{
	frag_color = vec4(0.0);
}
)";

// GL items from the texts given (name to text), after them from data/
// when with_data.
class RadiosityResources: public GL::Resources {
public:
    explicit RadiosityResources(const std::map<std::string, std::string> &texts, bool with_data = false)
        : texts(texts)
    {
        for (const auto &[name, text]: this->texts)
            builtins.add_object(name, text.data(), static_cast<unsigned>(text.size()));
        add_source(builtins);
        if (with_data) {
            data.add_directory(FS::Path(ORV_SOURCE_DIR "/data"), false);
            add_source(data);
        }
    }

    // The quad and the stand-in shaders.
    static std::map<std::string, std::string> stand_ins()
    {
        return {{"effect2d.mesh", effect2d_mesh},
                {"radiosity_blur.glsl", stand_in_shader},
                {"radiosity_copy.glsl", stand_in_shader}};
    }

private:
    const std::map<std::string, std::string> texts;
    DataFile::BuiltinSource builtins;
    DataFile::DirectorySource data;
};

// Loads the probe file text into the map.
inline void load_points(RadiosityMap &map, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "main_radiosity.txt");
    RadiosityMap::Loader loader(map);
    loader.load(parser);
}

// Every layer of level 0 as RGB floats, layer after layer, rows bottom
// first.
inline std::vector<float> probe_texels(const GL::Texture &array)
{
    GLint w = 0, h = 0, d = 0;
    GL::glGetTextureLevelParameteriv(array.get_id(), 0, GL_TEXTURE_WIDTH, &w);
    GL::glGetTextureLevelParameteriv(array.get_id(), 0, GL_TEXTURE_HEIGHT, &h);
    GL::glGetTextureLevelParameteriv(array.get_id(), 0, GL_TEXTURE_DEPTH, &d);
    std::vector<float> texels(std::size_t(w) * h * d * 3);
    GL::glGetTextureImage(array.get_id(), 0, GL_RGB, GL_FLOAT, static_cast<GLsizei>(texels.size() * sizeof(float)),
                          texels.data());
    return texels;
}

} // namespace Orv::Testing
