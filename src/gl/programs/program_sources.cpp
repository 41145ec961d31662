/*
 * Builds a Program from GLSL dialect text or from the name of a builtin source, through
 * ProgramCompiler, and registers the keywords a data-file Loader reads. The Loader attaches each
 * shader it compiles as owned, and finish links the program.
 */
#include "gl/programs/program.h"

#include "datafile/builtin_source.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/shader.h"
#include "io/file.h"
#include "io/seekable.h"

#include <memory>

namespace Orv::GL {

namespace {

bool is_source_text(const std::string &text)
{
    // A semicolon, a length too short to end in ".glsl", or any other ending marks source text, so
    // "basic.glsl" is a name while "x;.glsl" and ".glsl" are source.
    return text.find(';') != std::string::npos || text.size() < 6 || !text.ends_with(".glsl");
}

} // namespace

// Delegating, so that a failure runs the destructor, which deletes the GL
// program and every shader attached so far.
Program::Program(const std::string &source): Program()
{
    ProgramCompiler compiler;
    if (is_source_text(source))
        compiler.compile(source, "<string>");
    else {
        const std::unique_ptr<IO::Seekable> io(ProgramCompiler::get_builtin_source().open(source));
        // A name the builtin source does not know throws file_not_found with that name.
        if (!io)
            throw IO::file_not_found(source);
        compiler.compile(*io, source);
    }
    // Linking comes only after add_shaders has attached every compiled stage.
    compiler.add_shaders(*this);
    link();
}

Program::Loader::Loader(Program &program): ObjectLoader(program)
{
    add("attribute", &Loader::attribute);
    add("fragment_shader", &Loader::fragment_shader);
    add("geometry_shader", &Loader::geometry_shader);
    add("standard", &Loader::standard);
    add("vertex_shader", &Loader::vertex_shader);
}

void Program::Loader::finish()
{
    obj->link();
}

void Program::Loader::attribute(unsigned index, const std::string &name)
{
    obj->bind_attribute(index, name);
}

void Program::Loader::fragment_shader(const std::string &source)
{
    obj->attach_shader_owned(new FragmentShader(source));
}

void Program::Loader::geometry_shader(const std::string &source)
{
    obj->attach_shader_owned(new GeometryShader(source));
}

void Program::Loader::vertex_shader(const std::string &source)
{
    obj->attach_shader_owned(new VertexShader(source));
}

} // namespace Orv::GL
