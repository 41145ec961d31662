// orvslc: shows what a shader source of the engine's dialect becomes, as
// the GLSL text of each stage for a target.
//
//   orvslc [-t VERSION] [--es] [-e EXTENSION]... [--driver [legacy-gl]]
//          [-I DIR]... [-O0] [-s STAGE] [-o PREFIX] FILE
//
// The target is GLSL 4.50 (ES 3.00 with --es) with no extension, or the one
// given; --driver takes it from this machine's OpenGL, opened as glinfo
// opens it, with the ORVGL_* overrides acting as usual. Imports are looked
// up in FILE's directory, then in each -I directory, then among the
// built-in modules. Without -s or -o each stage prints as "// STAGE", a
// "// location NAME N" line per location the program must bind, and its
// text. Errors go to stderr with exit status 1.

#include "core/exceptions.h"
#include "core/getopt.h"
#include "datafile/builtin_source.h"
#include "datafile/collection.h"
#include "datafile/directory_source.h"
#include "fs/path_utils.h"
#include "gl/programs/compiler/emit/formatter.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/program_compiler.h"
#include "graphics/display.h"
#include "graphics/gl_context.h"
#include "graphics/window.h"
#include "io/console.h"
#include "io/file.h"
#include "io/memory.h"
#include "io/print.h"
#include "strings/format.h"

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv;
using GL::ProgramCompiler;
using GL::ProgramSyntax::Stage;

// Parsed command line. The strings stay empty when their option is not given, and parse_options
// has already checked the values of driver, optimization and stage.
struct Options {
    std::string version;
    bool es = false;
    std::vector<std::string> extensions;
    // Unset: a given target.
    std::optional<std::string> driver;
    std::vector<std::string> include_dirs;
    std::string optimization;
    std::string stage;
    std::string output;
    std::string file;
};

const char *stage_name(GL::ProgramSyntax::StageType type)
{
    switch (type) {
    case GL::ProgramSyntax::VERTEX: return "vertex";
    case GL::ProgramSyntax::GEOMETRY: return "geometry";
    case GL::ProgramSyntax::FRAGMENT: return "fragment";
    // Any stage type other than these three is reported as "shared", so -s can never select it.
    default: return "shared";
    }
}

const char *stage_suffix(GL::ProgramSyntax::StageType type)
{
    switch (type) {
    case GL::ProgramSyntax::VERTEX: return ".vert";
    case GL::ProgramSyntax::GEOMETRY: return ".geom";
    // Every stage type but vertex and geometry is written with the .frag suffix, the shared one
    // included.
    default: return ".frag";
    }
}

// "--driver legacy-gl" joined into the option's own form, so that the
// value does not pass for FILE.
std::vector<std::string> join_driver_value(int argc, char **argv)
{
    std::vector<std::string> args(argv, argv + argc);
    for (std::size_t i = 1; i + 1 < args.size(); ++i) {
        // The value is joined only when another argument follows. A trailing "--driver legacy-gl"
        // is left apart, so "legacy-gl" becomes FILE there. After the erase, the loop moves on
        // past the joined option.
        if (args[i] == "--driver" && args[i + 1] == "legacy-gl" && i + 2 < args.size()) {
            args[i] = "--driver=legacy-gl";
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    return args;
}

Options parse_options(int argc, char **argv)
{
    Options o;
    GetOpt getopt;
    getopt.add_option('t', "target", GetOpt::SimpleStore<std::string>(o.version), GetOpt::REQUIRED_ARGUMENT)
        .set_help("GLSL version of the target (default 4.50, 3.00 with --es)", "VERSION");
    getopt.add_option(0, "es", GetOpt::SimpleStore<bool>(o.es), GetOpt::NO_ARGUMENT)
        .set_help("target OpenGL ES");
    getopt.add_option('e', "extension", GetOpt::SimpleStore<std::vector<std::string>>(o.extensions),
                      GetOpt::REQUIRED_ARGUMENT)
        .set_help("an extension the target supports", "EXTENSION");
    // The driver value gets its own string and a seen count. A bare --driver stores nothing, so
    // only the count tells it apart from no --driver at all.
    std::string driver;
    unsigned driver_seen = 0;
    getopt.add_option(0, "driver", GetOpt::SimpleStore<std::string>(driver), GetOpt::OPTIONAL_ARGUMENT)
        .set_help("the target of this machine's OpenGL (core 3.2, or compatibility with legacy-gl)", "legacy-gl")
        .bind_seen_count(driver_seen);
    getopt.add_option('I', "include", GetOpt::SimpleStore<std::vector<std::string>>(o.include_dirs),
                      GetOpt::REQUIRED_ARGUMENT)
        .set_help("a directory to look up imports in", "DIR");
    getopt.add_option('O', "optimize", GetOpt::SimpleStore<std::string>(o.optimization), GetOpt::REQUIRED_ARGUMENT)
        .set_help("0: no optimisation", "LEVEL");
    getopt.add_option('s', "stage", GetOpt::SimpleStore<std::string>(o.stage), GetOpt::REQUIRED_ARGUMENT)
        .set_help("print only this stage's text (vertex, geometry or fragment)", "STAGE");
    getopt.add_option('o', "output", GetOpt::SimpleStore<std::string>(o.output), GetOpt::REQUIRED_ARGUMENT)
        .set_help("write PREFIX.vert, PREFIX.geom and PREFIX.frag", "PREFIX");
    getopt.add_argument("FILE", GetOpt::SimpleStore<std::string>(o.file), GetOpt::REQUIRED_ARGUMENT)
        .set_help("the source to compile");

    std::vector<std::string> args = join_driver_value(argc, argv);
    std::vector<char *> pointers;
    for (std::string &arg: args)
        pointers.push_back(arg.data());
    // The argv-style array ends with a null pointer, like the real argv. The strings it points
    // into belong to args, which outlives the getopt call.
    pointers.push_back(nullptr);
    getopt(static_cast<unsigned>(args.size()), pointers.data());

    const std::string usage = getopt.generate_usage("orvslc", true);
    if (driver_seen) {
        if (!driver.empty() && driver != "legacy-gl")
            throw usage_error(format("Invalid value '%s' for --driver", driver), usage);
        // An empty value is kept as a set optional. compile reads the empty value as core 3.2, and
        // "legacy-gl" as the default context options.
        o.driver = driver;
    }
    // "0" is the only level accepted. Anything else, for example "-O2", is a usage error.
    if (!o.optimization.empty() && o.optimization != "0")
        throw usage_error(format("Invalid optimization level '%s'", o.optimization), usage);
    if (!o.stage.empty() && o.stage != "vertex" && o.stage != "geometry" && o.stage != "fragment")
        throw usage_error(format("Invalid stage '%s'", o.stage), usage);
    return o;
}

ProgramCompiler::Target given_target(const Options &o)
{
    // Without -t the version follows --es: "3.00" for ES and "4.50" otherwise.
    const GL::Version version(o.version.empty() ? (o.es ? "3.00" : "4.50") : o.version);
    return ProgramCompiler::Target(o.es ? GL::OPENGL_ES : GL::OPENGL, version,
                                   std::set<std::string>(o.extensions.begin(), o.extensions.end()));
}

std::string read_file(const std::string &name)
{
    std::unique_ptr<IO::File> opened;
    try {
        opened = std::make_unique<IO::File>(name, IO::M_READ);
    } catch (const IO::file_not_found &) {
        throw std::runtime_error("no such file");
    }
    IO::File &file = *opened;
    std::string data;
    char buffer[65536];
    // Reads until read returns 0, taking up to 64 KiB per call.
    while (unsigned n = file.read(buffer, sizeof buffer))
        data.append(buffer, n);
    return data;
}

// "name:line: " with one of the compiler's source names.
bool names_source_and_line(const std::string &text, const std::vector<std::string> &names)
{
    for (const std::string &name: names) {
        // Checking that text is longer than name first keeps the read of text[name.size()] within
        // the string.
        if (text.size() <= name.size() || text.compare(0, name.size(), name) != 0 || text[name.size()] != ':')
            continue;
        std::size_t i = name.size() + 1;
        const std::size_t digits = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        if (i > digits && i < text.size() && text[i] == ':')
            return true;
    }
    return false;
}

std::string format_stage(Stage &stage, const ProgramCompiler::Target &target)
{
    ProgramCompiler::Formatter formatter(target);
    formatter.apply(stage);
    return formatter.get_formatted();
}

void write_file(const std::string &name, const std::string &text)
{
    IO::File file(name, IO::M_WRITE);
    file.write(text.data(), static_cast<unsigned>(text.size()));
}

// Three modes. -o writes one file per stage and takes precedence over -s. -s prints that stage's
// text alone. Otherwise every stage is printed with its heading and location lines.
void show(ProgramCompiler &compiler, const Options &o)
{
    const ProgramCompiler::Target &target = compiler.get_target();
    GL::ProgramSyntax::Module &module = *compiler.get_module();
    if (!o.output.empty()) {
        for (Stage &stage: module.stages)
            write_file(o.output + stage_suffix(stage.type), format_stage(stage, target));
        return;
    }
    if (!o.stage.empty()) {
        for (Stage &stage: module.stages) {
            // The comparison is done as std::string, so it compares the text and not the pointer.
            if (stage_name(stage.type) == o.stage) {
                IO::print(IO::cout, "%s\n", format_stage(stage, target));
                return;
            }
        }
        // This is reached when the module has no stage of the requested type, for example -s
        // geometry on a source without one.
        throw std::runtime_error(format("no %s stage", o.stage));
    }
    std::string text;
    for (Stage &stage: module.stages) {
        text += format("// %s\n", stage_name(stage.type));
        for (const auto &[name, location]: stage.locations)
            text += format("// location %s %d\n", name, location);
        text += format_stage(stage, target) + "\n";
    }
    IO::print(IO::cout, "%s", text);
}

void compile(const Options &o, std::vector<std::string> &source_names)
{
    // Lookup order: the file's directory, each -I, the built-in modules.
    DataFile::DirectorySource directories;
    FS::Path file_dir = FS::dirname(o.file);
    // A bare file name has an empty dirname, so the current directory is used instead.
    directories.add_directory(file_dir.empty() ? FS::Path(".") : file_dir, false);
    for (const std::string &dir: o.include_dirs)
        directories.add_directory(dir, false);
    DataFile::Collection collection;
    collection.add_source(directories);
    // The built-in source is added after the directories, so a module in FILE's directory or an -I
    // directory is found before a built-in one of the same name.
    collection.add_source(ProgramCompiler::get_builtin_source());

    const std::string source = read_file(o.file);
    IO::Memory stream(source.data(), static_cast<unsigned>(source.size()));

    // Locals are destroyed in reverse order: the context goes before the window, the window before
    // the display, and the compiler last.
    std::unique_ptr<ProgramCompiler> compiler;
    std::unique_ptr<Graphics::Display> display;
    std::unique_ptr<Graphics::Window> window;
    std::unique_ptr<Graphics::GLContext> context;
    if (o.driver) {
        display = std::make_unique<Graphics::Display>();
        window = std::make_unique<Graphics::Window>(*display, 64, 64, false);
        Graphics::GLOptions options;
        // An empty value asks for a core 3.2 context. "legacy-gl" keeps the default GLOptions.
        if (o.driver->empty()) {
            options.core_profile = true;
            options.gl_version = {3, 2};
        }
        context = std::make_unique<Graphics::GLContext>(*window, options);
        // With --driver the compiler is constructed with no target, after the context exists. This
        // is how the target comes from this machine's OpenGL.
        compiler = std::make_unique<ProgramCompiler>();
    } else {
        compiler = std::make_unique<ProgramCompiler>(given_target(o));
    }
    // Optimisation is on unless -O0 was given.
    compiler->set_optimize(o.optimization.empty());

    try {
        compiler->compile(stream, &collection, o.file);
    } catch (...) {
        // The source names are copied out before rethrowing so that main can recognise messages
        // the compiler located in one of its sources.
        source_names = compiler->get_source_names();
        throw;
    }
    show(*compiler, o);
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    try {
        options = parse_options(argc, argv);
    } catch (const Orv::usage_error &e) {
        // A usage error prints its message and then the generated usage text.
        Orv::IO::print(Orv::IO::cerr, "orvslc: %s\n%s\n", e.what(), e.help());
        return 1;
    }
    // The compiler's own "name:line: message" stays as it is; everything
    // else is said of FILE.
    std::vector<std::string> source_names;
    try {
        compile(options, source_names);
    } catch (const std::exception &e) {
        // A message already in "name:line:" form for a compiled source is printed unchanged. Any
        // other message is prefixed with FILE.
        if (names_source_and_line(e.what(), source_names))
            Orv::IO::print(Orv::IO::cerr, "%s\n", e.what());
        else
            Orv::IO::print(Orv::IO::cerr, "%s: %s\n", options.file, e.what());
        return 1;
    }
    return 0;
}
