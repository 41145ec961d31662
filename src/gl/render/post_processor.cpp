/*
 * Provides post-processors with a default render chain, a shared full-screen quad and vertex
 * shader, and programs specialised by one integer constant. Templates derive their own target size
 * from the pipeline's through size_divisor, which their loader reads.
 */
#include "gl/render/post_processor.h"

#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "gl/scene/mesh.h"
#include "gl/scene/mesh_builder.h"

#include <memory>
#include <stdexcept>

namespace Orv::GL {

namespace {

// Version 1.10 with attribute and varying: the driver takes it on every
// context, and links it with stages of other versions.
const char fullscreen_vertex_source[] = "attribute vec4 vertex;\n"
                                        "varying vec2 texcoord;\n"
                                        "void main()\n"
                                        "{\n"
                                        "  gl_Position = vertex;\n"
                                        "  texcoord = vertex.xy*0.5+0.5;\n"
                                        "}\n";

} // namespace

void PostProcessor::render(const Texture &, const Texture &)
{
}

void PostProcessor::render(Renderer &, const Texture &color, const Texture &depth)
{
    // Forwarding lets a subclass override either form; with neither overridden nothing is drawn.
    render(color, depth);
}

Mesh &PostProcessor::get_fullscreen_quad()
{
    // Kept until exit; its destructor may run after the context is gone and
    // must not throw.
    static const std::unique_ptr<Mesh> quad = [] {
        // Clip-space corners need no matrix: the strip's two triangles span -1 to 1 in x and y.
        auto mesh = std::make_unique<Mesh>(VERTEX2);
        MeshBuilder builder(*mesh);
        builder.begin(TRIANGLE_STRIP);
        builder.vertex(-1, 1);
        builder.vertex(-1, -1);
        builder.vertex(1, 1);
        builder.vertex(1, -1);
        builder.end();
        return mesh;
    }();
    return *quad;
}

VertexShader &PostProcessor::get_fullscreen_vertex_shader()
{
    // A static local: if compiling throws, initialisation is retried on the next call.
    static VertexShader shader(fullscreen_vertex_source);
    return shader;
}

const Program &PostProcessor::program_with_constant(std::unique_ptr<Program> &slot, const std::string &module,
                                                     const std::string &constant, int value)
{
    // Built only while the slot is empty, so later calls reuse it whatever they pass. Module m,
    // constant N and value 4 give "import m;\nconst int N = 4;\n".
    if (!slot)
        slot = std::make_unique<Program>("import " + module + ";\nconst int " + constant + " = " +
                                         std::to_string(value) + ";\n");
    return *slot;
}

unsigned PostProcessor::Template::divided(unsigned size) const
{
    if (!size_divisor)
        throw std::invalid_argument("PostProcessor::Template::create");
    // Rounds down: 1023 with a divisor of 2 gives 511.
    return size / size_divisor;
}

PostProcessor::Template::Loader::Loader(Template &object) : ObjectLoader(object)
{
    add("size_divisor", &Template::size_divisor);
}

} // namespace Orv::GL
