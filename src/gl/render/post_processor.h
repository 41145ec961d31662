#pragma once
// A full-screen effect that a pipeline runs after its passes, on the colour
// and depth textures of the stage before, drawing into whatever framebuffer
// is bound. Templates describe one in a pipeline template and make it when
// a pipeline is built.
//
// The full-screen quad and vertex shader are shared, made on first use on
// the thread that asks, and kept until exit (GL thread only).

#include "datafile/object_loader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::GL {

class Mesh;
class Program;
class Renderer;
class Texture;
class VertexShader;

class PostProcessor {
public:
    class Template;

    virtual ~PostProcessor() = default;

    // Does nothing by default.
    virtual void render(const Texture &color, const Texture &depth);
    // What the pipeline calls, with the framebuffer to draw into bound; by
    // default the two-texture form.
    virtual void render(Renderer &renderer, const Texture &color, const Texture &depth);

    // VERTEX2 corners (-1, 1), (-1, -1), (1, 1), (1, -1) as one triangle
    // strip, covering the viewport exactly.
    static Mesh &get_fullscreen_quad();
    // Attribute "vertex" in, "texcoord" (0 to 1 across the quad) out.
    // Throws the driver's compile_error.
    static VertexShader &get_fullscreen_vertex_shader();

protected:
    // The program importing a built-in module that declares the int
    // constant again with the value, made into the slot on first use. A
    // loop count the driver knows when it compiles is one it unrolls.
    static const Program &program_with_constant(std::unique_ptr<Program> &slot, const std::string &module,
                                                const std::string &constant, int value);
};

class PostProcessor::Template {
public:
    class Loader;

    virtual ~Template() = default;

    // A new post-processor for a pipeline of that size, owned by the
    // caller, with the template's values applied through its setters.
    virtual PostProcessor *create(unsigned width, unsigned height) const = 0;

    // Each dimension of the pipeline divided by size_divisor: the size of
    // the post-processor's own targets. std::invalid_argument
    // "PostProcessor::Template::create" for a divisor of 0.
    unsigned divided(unsigned size) const;

    // Targets of its own are made at the pipeline's size divided by this.
    std::uint32_t size_divisor = 1;
};

// "size_divisor" with an unsigned.
class PostProcessor::Template::Loader: public DataFile::ObjectLoader<PostProcessor::Template> {
public:
    explicit Loader(Template &object);
};

} // namespace Orv::GL
