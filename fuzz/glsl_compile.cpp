// The whole shading-language compiler over any text: parse, imports,
// preparation, optimisation and precision for a target, then every stage
// printed. The first byte chooses the target; the text may import the two
// small modules "postprocess" and "interface". The compiler may refuse a
// text only with a std::runtime_error (syntax errors, missing modules,
// extensions the target lacks); anything else is a finding, as are
// crashes and hangs.

#include "invariant.h"

#include "datafile/builtin_source.h"
#include "datafile/collection.h"
#include "gl/programs/compiler/emit/formatter.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/program_compiler.h"
#include "io/memory.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

using Orv::GL::ProgramCompiler;
using Orv::GL::Version;

const char *const postprocess_module = "uniform sampler2D source;\n"
                                       "#pragma ORV stage(vertex)\n"
                                       "layout(location=0) in vec4 vertex;\n"
                                       "void main()\n"
                                       "{\n"
                                       "\tgl_Position = vertex;\n"
                                       "\tout vec2 texcoord = vertex.xy*0.5+0.5;\n"
                                       "\tpassthrough;\n"
                                       "}\n"
                                       "#pragma ORV stage(fragment)\n"
                                       "layout(location=0) out vec4 frag_color;\n";

// Brings a struct used as an array member of a uniform block, a constant bool and a vertex-stage
// input with a function reading it, so imports reach blocks, constants and per-stage declarations.
const char *const interface_module = "struct Light { vec4 position; vec4 color; };\n"
                                     "uniform Lighting { Light lights[2]; vec4 ambient; };\n"
                                     "const bool use_fog = false;\n"
                                     "#pragma ORV stage(vertex)\n"
                                     "layout(location=2) in vec3 normal;\n"
                                     "vec3 get_normal() { return normal; }\n";

// Serves the two modules to imports under the names "postprocess.glsl" and "interface.glsl";
// source is declared before collection, so collection is destroyed first.
struct Modules {
    Modules()
    {
        source.add_object("postprocess.glsl", postprocess_module);
        source.add_object("interface.glsl", interface_module);
        // The collection is given the source only after both objects are in it.
        collection.add_source(source);
    }

    Orv::DataFile::BuiltinSource source;
    Orv::DataFile::Collection collection;
};

// The byte is taken modulo 8, so every value picks a target: 0x0D gives 5, OpenGL 1.20 with
// extensions, and 0x08 and 0x10 both give 4.50.
ProgramCompiler::Target target_of(std::uint8_t byte)
{
    switch (byte % 8) {
    case 0: return ProgramCompiler::Target(Orv::GL::OPENGL, Version(4, 50));
    case 1: return ProgramCompiler::Target(Orv::GL::OPENGL, Version(3, 30));
    case 2: return ProgramCompiler::Target(Orv::GL::OPENGL, Version(1, 50));
    case 3: return ProgramCompiler::Target(Orv::GL::OPENGL, Version(1, 30));
    case 4: return ProgramCompiler::Target(Orv::GL::OPENGL, Version(1, 20));
    case 5:
        // An old version with these extensions, so the paths that need an extension the version
        // lacks can be taken.
        return ProgramCompiler::Target(Orv::GL::OPENGL, Version(1, 20),
                                       {"GL_EXT_gpu_shader4", "GL_ARB_uniform_buffer_object",
                                        "GL_ARB_explicit_attrib_location", "GL_ARB_gpu_shader5",
                                        "GL_EXT_texture_array"});
    case 6: return ProgramCompiler::Target(Orv::GL::OPENGL_ES, Version(3, 0));
    // Only a remainder of 7 lands here.
    default: return ProgramCompiler::Target(Orv::GL::OPENGL_ES, Version(1, 0));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // An empty input has no target byte to read.
    if (size == 0)
        return 0;
    // Built on the first input with bytes and reused by every later one.
    static Modules modules;
    const ProgramCompiler::Target target = target_of(data[0]);
    // The text is what follows the target byte; a one-byte input gives an empty stream.
    Orv::IO::Memory stream(reinterpret_cast<const char *>(data) + 1, static_cast<unsigned>(size - 1));
    try {
        // Built inside the try, so a refusal at construction is caught like one in compile.
        ProgramCompiler compiler(target);
        compiler.compile(stream, &modules.collection, "fuzz.glsl");
        // Each stage is printed by a formatter of its own for the same target.
        for (Orv::GL::ProgramSyntax::Stage &stage: compiler.get_module()->stages) {
            ProgramCompiler::Formatter formatter(target);
            formatter.apply(stage);
        }
    } catch (const std::runtime_error &) {
        // A refusal of the text.
    } catch (const std::exception &e) {
        // Any other std::exception aborts through broken, so the input is kept as a finding.
        OrvFuzz::broken(std::string("an exception other than std::runtime_error: ") + e.what());
    }
    return 0;
}
