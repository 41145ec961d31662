/*
 * Turns a compiled program module into driver shaders attached to a program. It also rewrites
 * driver compile logs so that their source references use the module's source names. add_shaders
 * prints all stages first, then creates one shader per stage, binding vertex attribute and
 * fragment output locations as it goes. A compile_error from any stage is rethrown with its log
 * passed through name_error_sources.
 */
#include "gl/exceptions.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/programs/compiler/emit/formatter.h"
#include "gl/programs/compiler/program_compiler.h"
#include "gl/programs/error_sources.h"
#include "gl/programs/program.h"
#include "gl/programs/shader.h"
#include "strings/format.h"
#include "strings/lexical.h"
#include "strings/regex.h"
#include "strings/string_utils.h"

#include <string>
#include <vector>

namespace Orv::GL {

namespace {

// Null for a stage type without a shader class; add_shaders skips such a stage.
Shader *make_shader(ProgramSyntax::StageType type, const std::string &text)
{
    switch (type) {
    case ProgramSyntax::VERTEX:
        return new VertexShader(text);
    case ProgramSyntax::GEOMETRY:
        return new GeometryShader(text);
    case ProgramSyntax::FRAGMENT:
        return new FragmentShader(text);
    default:
        return nullptr;
    }
}

// The name and line of a matching log line; false when a number does not
// fit.
bool read_reference(const RegMatch &match, const std::vector<std::string> &names, std::string &name,
                    unsigned &line)
{
    // Group 2 matches only in the "N(L) :" form; otherwise groups 4 and 5 hold the numbers from
    // "ERROR: N:L:".
    const bool parenthesized = match.group(2).match;
    unsigned index = 0;
    try {
        index = lexical_cast<unsigned>(match.group(parenthesized ? 2 : 4).str);
        line = lexical_cast<unsigned>(match.group(parenthesized ? 3 : 5).str);
    } catch (const lexical_error &) {
        return false;
    }
    // Index 0 stands for generated code, and other indices count from 1: index 2 gives names[1].
    if (index == 0)
        name = "<generated>";
    else if (index <= names.size())
        name = names[index - 1];
    else
        name = "<unknown>";
    return true;
}

} // namespace

std::string name_error_sources(const std::string &log, const std::vector<std::string> &source_names)
{
    // Matches both log styles, such as "3(12) : text" and "ERROR: 3:12: text"; group 6 is the
    // message.
    static const Regex reference("^(([0-9]+)\\(([0-9]+)\\) :|ERROR: ([0-9]+):([0-9]+):) (.*)$");
    std::string result;
    for (const std::string &line: split(log, '\n')) {
        const RegMatch match = reference.match(line);
        std::string name;
        unsigned number = 0;
        // Example: "ERROR: 2:7: x" with names {a, b} becomes "b:7: x". Lines that do not match, or
        // whose numbers do not fit, pass through unchanged, and each output line gets a newline.
        if (match && read_reference(match, source_names, name, number))
            result += format("%s:%d: %s", name, number, match.group(6).str);
        else
            result += line;
        result += '\n';
    }
    return result;
}

void ProgramCompiler::add_shaders(Program &program)
{
    // Throws before the program is touched when there is no module.
    if (!module)
        throw invalid_operation("ProgramCompiler::add_shaders");
    // Every stage is printed before the driver compiles any: its compile
    // evicts the tree, which printing the next stage would read again.
    std::vector<std::string> texts;
    texts.reserve(module->stages.size());
    for (ProgramSyntax::Stage &stage: module->stages) {
        Formatter formatter(*target);
        formatter.apply(stage);
        texts.push_back(formatter.take_formatted());
    }
    try {
        // text advances for every stage, including stages make_shader skips, so each shader gets
        // the text printed from its own stage.
        auto text = texts.begin();
        for (ProgramSyntax::Stage &stage: module->stages) {
            // A shader that fails to compile is deleted before the error
            // leaves its constructor.
            Shader *shader = make_shader(stage.type, *text++);
            if (!shader)
                continue;
            program.attach_shader_owned(shader);
            if (stage.type == ProgramSyntax::VERTEX) {
                for (const auto &[name, index]: stage.locations)
                    program.bind_attribute(index, name);
            } else if (stage.type == ProgramSyntax::FRAGMENT && EXT_gpu_shader4) {
                for (const auto &[name, index]: stage.locations)
                    program.bind_fragment_data(index, name);
            }
        }
    } catch (const compile_error &error) {
        // The new error carries only the rewritten log text.
        throw compile_error(name_error_sources(error.what(), source_names));
    }
}

} // namespace Orv::GL
