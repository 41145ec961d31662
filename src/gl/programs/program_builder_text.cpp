/*
 * Turns a finished dependency graph into GLSL text, one stage at a time, and compiles and binds
 * that text into a program. create_source writes the version header, the declarations of
 * functions, loose uniforms, uniform blocks and interface variables, and then has write_statements
 * fill main(). The ShaderVariable helpers decide how each node crosses stages (get_stage_flags),
 * how a user writes it (get_reference, create_expression) and how it is declared. create_sources
 * and add_shaders each build a fresh graph and derive both stage texts from that one graph.
 */
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/programs/program.h"
#include "gl/programs/program_builder.h"
#include "gl/programs/shader.h"
#include "gl/support.h"
#include "strings/format.h"

#include <algorithm>
#include <memory>
#include <set>

namespace Orv::GL {

namespace {

// The nearest scope below this one that takes part (0 when none does).
int enabled_scope_below(int scope, unsigned enabled_scopes)
{
    // Example: with bit 6 clear, FRAGMENT (7) steps down to VERTEX (5) and takes the letter 'v';
    // VERTEX steps down to ATTRIBUTE (4), whose letter is 0, so attributes keep their plain names.
    int below = scope - 1;
    while (below > 0 && !(enabled_scopes & (1U << below)))
        --below;
    return below;
}

} // namespace

std::string ProgramBuilder::replace_identifiers(const std::string &text, const std::map<std::string, std::string> &map,
                                                bool expand_calls)
{
    std::string result;
    std::size_t pos = 0;
    // Text between identifiers, and every identifier that is not a key, is copied unchanged.
    while (auto found = find_identifier(text, pos)) {
        const std::size_t end = found->first + found->second;
        result.append(text, pos, found->first - pos);
        pos = end;
        const auto replacement = map.find(text.substr(found->first, found->second));
        if (replacement == map.end()) {
            result.append(text, found->first, found->second);
            continue;
        }
        const std::string &with = replacement->second;
        const std::size_t open = with.find('(');
        const std::size_t close = with.rfind(')');
        // Expansion needs both parentheses in the replacement and a "(" directly after the
        // identifier. Depth counting starts at that "(" and stops at its matching ")".
        if (expand_calls && end < text.size() && text[end] == '(' && open != std::string::npos
            && close != std::string::npos) {
            // The call's own argument list, up to its matching ")".
            std::size_t depth = 0;
            std::size_t i = end;
            for (; i < text.size(); ++i) {
                if (text[i] == '(')
                    ++depth;
                else if (text[i] == ')' && !--depth)
                    break;
            }
            // With unbalanced parentheses there is no match, so the whole replacement is written
            // and the argument text is scanned later as ordinary text.
            if (i < text.size()) {
                result.append(with, 0, open);
                result += '(';
                // The arguments are replaced recursively, so nested calls expand too.
                result += replace_identifiers(text.substr(end + 1, i - end - 1), map, true);
                result += ')';
                result.append(with, close + 1);
                pos = i + 1;
                continue;
            }
        }
        result += with;
    }
    result.append(text, pos);
    return result;
}

unsigned ProgramBuilder::ShaderVariable::get_stage_flags(int stage) const
{
    const int own_scope = scope();
    // Types, functions and uniforms never cross stages as in/out variables.
    if (own_scope <= UNIFORM)
        return 0;
    // An unused variable of this stage is a final output such as gl_Position, which gives 6.
    if (referenced_by.empty())
        return own_scope == stage ? 6 : 0;
    unsigned flags = 0;
    for (const ShaderVariable *user: referenced_by) {
        const int user_scope = user->scope();
        // Example: a VERTEX variable used by a FRAGMENT one gives 2 at stage VERTEX (5 <= 5 < 7)
        // and 1 at stage FRAGMENT (5 < 7 <= 7).
        if (own_scope <= stage && stage < user_scope)
            flags |= 2;
        // An attribute written as its built-in is no input.
        if (own_scope < stage && stage <= user_scope && !(inlined && own_scope == ATTRIBUTE && stage == VERTEX))
            flags |= 1;
    }
    return flags;
}

std::string ProgramBuilder::ShaderVariable::get_reference(int user_scope, const char *index,
                                                          unsigned enabled_scopes) const
{
    std::string text = resolved_name;
    if (variable) {
        // A fragment user with geometry disabled reads the vertex output, for example "v_name".
        const char letter = stage_letters[enabled_scope_below(user_scope, enabled_scopes)];
        // An inlined variable returns its own expression unindexed, because its references already
        // carry the index.
        if ((get_stage_flags(user_scope) & 1) && letter)
            text = format("%c_%s", letter, resolved_name);
        else if (inlined) {
            const std::string expression = create_expression(index, enabled_scopes);
            return inline_parentheses ? "(" + expression + ")" : expression;
        }
    }
    // Per-element variables are loop locals and take no index. Outside a loop, unresolved names
    // and uniform arrays read element 0, for example "name[0]".
    if (!array_size_text.empty() && !per_element) {
        if (index)
            text = format("%s[%s]", text, index);
        else if (!variable || scope() == UNIFORM)
            text += "[0]";
    }
    return text;
}

std::string ProgramBuilder::ShaderVariable::create_expression(const char *index, unsigned enabled_scopes) const
{
    if (!variable || !variable->expression)
        return std::string();
    const std::string expression = variable->expression;
    // References are made one per identifier, in order: pairing them by
    // position keys each with the text the expression really holds, also
    // where a reference was merged into a variable of another name.
    const std::vector<std::string> identifiers = extract_identifiers(expression);
    std::map<std::string, std::string> map;
    // Because emplace never overwrites, an identifier repeated in the expression keeps the
    // reference paired with its first occurrence.
    for (std::size_t i = 0; i < references.size() && i < identifiers.size(); ++i) {
        std::string reference = references[i]->get_reference(scope(), index, enabled_scopes);
        if (reference != identifiers[i])
            map.emplace(identifiers[i], std::move(reference));
    }
    // When every reference reads as written, the expression is returned untouched.
    return map.empty() ? expression : replace_identifiers(expression, map, false);
}

std::string ProgramBuilder::ShaderVariable::create_declaration(char letter, bool no_array) const
{
    const std::string type = variable->type;
    // For a function, the expression holds the parameter list, which gives a prototype.
    if (scope() == FUNCTION)
        return format("%s %s(%s)", type, resolved_name, variable->expression);
    const std::size_t bracket = type.rfind('[');
    // A uniform whose type carries the size, such as "vec4[MAX_LIGHTS]" with size 4, becomes "vec4
    // name[4]".
    if (scope() == UNIFORM && !array_size_text.empty() && bracket != std::string::npos)
        return format("%s %s[%d]", type.substr(0, bracket), resolved_name, array_size);
    // Sums and size-1 quantities are scalars; no_array serves per-element locals declared inside
    // the loop.
    const std::string suffix = !accumulate && array_size > 1 && !no_array ? format("[%d]", array_size) : std::string();
    if (letter)
        return format("%s %c_%s%s", type, letter, resolved_name, suffix);
    return format("%s %s%s", type, resolved_name, suffix);
}

std::string ProgramBuilder::ShaderVariable::create_type_declaration() const
{
    if (!type_definition)
        throw std::logic_error("no type");
    const std::string type = type_definition->type;
    const std::size_t brace = type.find('{');
    // Only "struct" types with a brace are accepted. The text from the brace on follows the
    // definition's name.
    if (!type.starts_with("struct") || brace == std::string::npos)
        throw invalid_variable_definition("invalid typedef");
    return format("struct %s %s", type_definition->name, type.substr(brace));
}

std::string ProgramBuilder::create_assignment(const ShaderVariable &variable, const char *index) const
{
    // Renames apply after the references are written, with call expansion.
    return replace_identifiers(variable.create_expression(index, enabled_scopes), renames, true);
}

std::string ProgramBuilder::create_source(const Graph &graph, int stage) const
{
    const bool es = get_gl_api() == OPENGL_ES;
    const bool ubo = !features.legacy && ARB_uniform_buffer_object;
    std::string text;
    // Legacy text has no version line; OpenGL ES gets "300 es" only together with uniform blocks.
    if (!features.legacy) {
        if (!es) {
            text += "#version 130\n";
            if (ubo)
                text += "#extension GL_ARB_uniform_buffer_object: require\n";
        } else if (ubo)
            text += "#version 300 es\n";
    }
    if (es)
        text += "precision mediump float;\n";

    std::set<const VariableDefinition *> types_written;
    std::set<std::string> blocks;
    for (const ShaderVariable *variable: graph.resolved) {
        // Only variables that this stage's own variables read are declared here.
        if (std::none_of(variable->referenced_by.begin(), variable->referenced_by.end(),
                         [&](const ShaderVariable *user) { return user->scope() == stage; }))
            continue;
        if (variable->scope() == FUNCTION)
            text += format("%s;\n", variable->create_declaration(0, false));
        else if (variable->scope() == UNIFORM && !variable->inlined) {
            // Each type definition is written once per stage, before its first uniform.
            if (variable->type_definition && types_written.insert(variable->type_definition).second)
                text += format("%s;\n", variable->create_type_declaration());
            // Without uniform blocks, block members are declared as loose uniforms.
            if (!variable->block.empty() && ubo)
                blocks.insert(variable->block);
            else
                text += format("uniform %s;\n", variable->create_declaration(0, false));
        }
    }
    // Every stage that uses a block declares all of it, so that the stages
    // agree on its layout.
    for (const std::string &block: blocks) {
        text += format("uniform %s\n{\n", block);
        for (const ShaderVariable *variable: graph.resolved)
            if (variable->block == block)
                text += format("\t%s;\n", variable->create_declaration(0, false));
        text += "};\n";
    }

    for (const ShaderVariable *variable: graph.resolved) {
        // Built-ins are predeclared by GLSL and never declared here.
        if (variable->resolved_name.starts_with("gl_"))
            continue;
        const unsigned flags = variable->get_stage_flags(stage);
        if (flags & 1) {
            // Legacy vertex inputs are "attribute" and legacy fragment inputs are "varying".
            const char *keyword = !features.legacy ? "in" : stage == VERTEX ? "attribute" : "varying";
            const char letter = stage_letters[enabled_scope_below(stage, enabled_scopes)];
            text += format("%s %s;\n", keyword, variable->create_declaration(letter, false));
        }
        if (flags & 2)
            text += format("%s %s;\n", features.legacy ? "varying" : "out",
                           variable->create_declaration(stage_letters[stage], false));
    }
    // gl_ClipDistance is redeclared with its size, one entry per clip plane.
    if (stage == VERTEX && features.clipping && !features.legacy)
        text += format("out float gl_ClipDistance[%d];\n", features.max_clip_planes);

    text += "void main()\n{\n";
    write_statements(graph, stage, text);
    text += "}";
    return text;
}

// Quantities of one array size that follow each other share one loop;
// per-element ones are locals of its body.
void ProgramBuilder::write_statements(const Graph &graph, int stage, std::string &text) const
{
    const char letter = stage_letters[stage];
    std::vector<const ShaderVariable *> loop;
    unsigned loop_size = 0;
    auto flush = [&] {
        for (const ShaderVariable *variable: loop) {
            // Per-element locals are declared inside the body. Variables leaving the stage are
            // declared as "out" in the header instead of as locals here.
            if (variable->per_element || (variable->scope() > UNIFORM && (variable->get_stage_flags(stage) & 2)))
                continue;
            std::string declaration = variable->create_declaration(0, false);
            // A sum starts from zero.
            if (variable->accumulate)
                declaration += format(" = %s(0.0)", variable->variable->type);
            text += format("\t%s;\n", declaration);
        }
        text += format("\tfor(int i=0; i<%d; ++i)\n\t{\n", loop_size);
        for (const ShaderVariable *variable: loop) {
            if (variable->scope() == stage && !variable->inlined) {
                // A per-element variable is declared in the body without a suffix, a sum adds into
                // its scalar, and any other variable fills element i.
                std::string target = variable->per_element ? variable->create_declaration(0, true)
                                                           : variable->resolved_name;
                if (!variable->per_element && !variable->accumulate)
                    target += "[i]";
                text += format("\t\t%s %s %s;\n", target, variable->accumulate ? "+=" : "=",
                               create_assignment(*variable, "i"));
            }
            // Masking with 6 and comparing to 2 excludes final outputs (6), which are written
            // under their own names, and keeps only values handed to the next stage.
            if (variable->scope() > UNIFORM && !variable->referenced_by.empty()
                && (variable->get_stage_flags(stage) & 6) == 2)
                text += format("\t\t%c_%s[i] = %s;\n", letter, variable->resolved_name,
                               variable->inlined ? create_assignment(*variable, "i") : variable->resolved_name + "[i]");
        }
        text += "\t}\n";
        loop.clear();
    };

    for (const ShaderVariable *variable: graph.resolved) {
        const unsigned size = variable->array_size;
        const int own_scope = variable->scope();
        const unsigned flags = variable->get_stage_flags(stage);
        // A change of size closes the loop, unless its last member is per-element; then the next
        // variable joins the same loop.
        if (!loop.empty() && !loop.back()->per_element && loop_size != size)
            flush();
        // A size-1 final output such as gl_ClipDistance with one plane still goes through a loop
        // of one, so it is written indexed.
        if (size > 1 || (size == 1 && (flags & 4))) {
            if (own_scope == stage || (flags & 2)) {
                loop.push_back(variable);
                loop_size = size;
            }
            // Arrays of other stages that are not forwarded are skipped here.
            continue;
        }
        if (own_scope == stage && !variable->inlined)
            text += format("\t%s = %s;\n",
                           (flags & 4) ? variable->resolved_name : variable->create_declaration(0, false),
                           create_assignment(*variable, nullptr));
        // Forwards the value to the next stage, for example "v_name = name" or the inlined
        // expression.
        if ((flags & 6) == 2)
            text += format("\t%c_%s = %s;\n", letter, variable->resolved_name,
                           variable->inlined ? create_assignment(*variable, nullptr) : variable->resolved_name);
    }
    // The last run of array quantities is still pending and needs its loop.
    if (!loop.empty())
        flush();
}

ProgramBuilder::Sources ProgramBuilder::create_sources() const
{
    Graph graph;
    // Both stage texts come from this one graph.
    build_graph(graph);
    return Sources{create_source(graph, VERTEX), create_source(graph, FRAGMENT)};
}

void ProgramBuilder::add_shaders(Program &program) const
{
    Graph graph;
    // The graph phase runs before anything is attached, so its errors leave the program unchanged.
    build_graph(graph);
    // A shader that fails to compile is deleted before the error leaves its
    // constructor.
    program.attach_shader_owned(new VertexShader(create_source(graph, VERTEX)));
    program.attach_shader_owned(new FragmentShader(create_source(graph, FRAGMENT)));
    if (!features.legacy) {
        // The fragment output is bound only on desktop OpenGL.
        if (get_gl_api() == OPENGL)
            program.bind_fragment_data(0, "frag_color");
        program.bind_attribute(VERTEX4, "vertex");
        // Reflection reads the normal without lighting too.
        if (features.lighting || features.reflection)
            program.bind_attribute(NORMAL3, "normal");
        if (!features.lighting && features.material)
            program.bind_attribute(COLOR4_FLOAT, "color");
        if (features.texture || features.normal_map)
            program.bind_attribute(TEXCOORD4, "texcoord");
    }
    // Tangent and binormal use fixed indices 4 and 5, so they are bound in legacy mode too.
    if (features.normal_map) {
        program.bind_attribute(4, "tangent");
        program.bind_attribute(5, "binormal");
    }
}

Program *ProgramBuilder::create_program() const
{
    // The unique_ptr deletes the program if add_shaders throws; ownership passes to the caller
    // only after it returns.
    std::unique_ptr<Program> program = std::make_unique<Program>();
    add_shaders(*program);
    return program.release();
}

} // namespace Orv::GL
