#include "gl/programs/name_match.h"
#include "gl/programs/program_builder.h"

#include <cstring>

namespace Orv::GL {

namespace {

// Legacy clipping: the fixed-function clip planes are tested against the
// eye-space vertex the shader writes here.
const ProgramBuilder::VariableDefinition legacy_clip_vertex{ProgramBuilder::VERTEX, "gl_ClipVertex", "vec4",
                                                            "eye_vertex", nullptr};

} // namespace

void ProgramBuilder::build_graph(Graph &graph) const
{
    const bool clip_distances = features.clipping && !features.legacy;
    const bool clip_vertex = features.clipping && features.legacy;
    for (const char *output: {clip_distances ? "gl_ClipDistance[i]" : nullptr, clip_vertex ? "gl_ClipVertex" : nullptr,
                              "gl_Position", features.legacy ? "gl_FragColor" : "frag_color"})
        if (output)
            graph.variables.push_back(std::make_unique<ShaderVariable>(output));
    // Taken before everything else, it goes to the end of the text, after
    // the eye-space vertex it reads.
    if (clip_vertex)
        take_definition(graph, legacy_clip_vertex);
    resolve_definitions(graph);
    resolve_array_sizes(graph);
    const bool legacy_builtins = feature_flags.find('g') != std::string::npos;
    for (ShaderVariable *variable: graph.resolved)
        variable->check_inline(legacy_builtins, !inline_expressions);
}

// One walk over the custom definitions and the table together. Plain
// custom definitions come first; a replacing one waits for the first row of
// its name and is taken just before it, so that row finds its variable
// resolved.
void ProgramBuilder::resolve_definitions(Graph &graph) const
{
    auto custom = custom_variables.begin();
    for (const VariableDefinition *row = standard_variables; row->scope;) {
        const VariableDefinition *definition = row;
        if (custom != custom_variables.end() && (!custom->condition || !std::strcmp(custom->name, row->name)))
            definition = &*custom++;
        else if (!evaluate_flags(row++->condition))
            continue;
        take_definition(graph, *definition);
    }
    // A replacing definition listed before one of an earlier row is never
    // reached; silently dropping it would draw the standard picture.
    if (custom != custom_variables.end())
        throw invalid_variable_definition(custom->name);
}

void ProgramBuilder::take_definition(Graph &graph, const VariableDefinition &definition) const
{
    if (definition.scope == TYPE) {
        for (ShaderVariable *variable: graph.resolved)
            if (!variable->type_definition && variable->variable->type
                && match_names(definition.name, variable->variable->type))
                variable->type_definition = &definition;
        return;
    }

    std::string_view short_name = definition.name;
    const std::size_t colons = short_name.rfind("::");
    if (colons != std::string_view::npos)
        short_name.remove_prefix(colons + 2);
    ShaderVariable *canonical = nullptr;
    // The list grows during the walk, and the new variables are walked too.
    for (std::size_t i = 0; i < graph.variables.size(); ++i) {
        ShaderVariable &variable = *graph.variables[i];
        if (variable.variable || !match_names(short_name, variable.resolved_name))
            continue;
        if (canonical) {
            variable.merge_into(*canonical);
            continue;
        }
        variable.resolve(definition);
        graph.resolved.push_front(&variable);
        if (!variable.fuzzy)
            canonical = &variable;
        if (!definition.expression)
            continue;
        for (const std::string &identifier: extract_identifiers(definition.expression)) {
            ShaderVariable *found = nullptr;
            // Each placeholder gets a variable of its own until its space
            // is known.
            if (identifier.find("zzz") == std::string::npos)
                for (const auto &other: graph.variables)
                    if (!other->fuzzy && other->resolved_name == identifier) {
                        found = other.get();
                        break;
                    }
            if (!found) {
                graph.variables.push_back(std::make_unique<ShaderVariable>(identifier));
                found = graph.variables.back().get();
            }
            variable.references.push_back(found);
            found->referenced_by.push_back(&variable);
            if (found->fuzzy && !variable.space.empty())
                found->set_space(variable.space);
        }
    }
}

void ProgramBuilder::resolve_array_sizes(Graph &graph) const
{
    for (bool changed = true; changed;) {
        changed = false;
        for (auto i = graph.variables.rbegin(); i != graph.variables.rend(); ++i)
            changed |= (*i)->resolve_array_size(0, features);
    }
}

std::vector<ProgramBuilder::GraphVariable> ProgramBuilder::describe_graph() const
{
    Graph graph;
    build_graph(graph);
    std::vector<GraphVariable> pictures;
    auto picture = [&](const ShaderVariable &variable) {
        GraphVariable p;
        p.name = variable.name;
        p.resolved_name = variable.resolved_name;
        p.definition = variable.variable;
        for (unsigned row = 0; row < n_standard_variables; ++row)
            if (variable.variable == &standard_variables[row])
                p.row = static_cast<int>(row);
        p.type_definition = variable.type_definition;
        p.space = variable.space;
        p.array_size = variable.array_size;
        p.accumulate = variable.accumulate;
        p.inlined = variable.inlined;
        p.inline_parentheses = variable.inline_parentheses;
        p.per_element = variable.per_element;
        p.users = static_cast<unsigned>(variable.referenced_by.size());
        pictures.push_back(p);
    };
    for (const ShaderVariable *variable: graph.resolved)
        picture(*variable);
    for (const auto &variable: graph.variables)
        if (!variable->variable)
            picture(*variable);
    return pictures;
}

} // namespace Orv::GL
