#pragma once
// Generated standard shaders: a vertex and a fragment shader made for one
// set of standard rendering features.
//
// The builder does not use the dialect compiler. A fixed table of standard
// variables (standard_variables) gives, for each named GLSL value, its type,
// its defining expression over other variables, the scope it lives in and a
// feature condition. Starting from the outputs, the graph phase picks for
// every needed variable the first definition whose condition holds, follows
// the names in its expression, settles the array sizes of per-light and
// per-clip-plane quantities and decides which variables are written into
// their users. Users add or replace variables through the custom text of the
// features.
//
// A builder copies its features and cuts its own copy of the custom text
// into the parsed definitions, which point into it: it cannot be copied or
// moved. It never changes after construction; the graph lives only for one
// run of the graph phase (or of add_shaders). StandardFeatures() and
// everything that reads the context (letters, graph, texts, shaders) need a
// current GL context on the calling thread.
//
// The texts target GLSL 1.30 on desktop OpenGL (with uniform blocks when
// GL_ARB_uniform_buffer_object is there), GLSL ES 3.00 on OpenGL ES, or the
// legacy form before them: no version line, "attribute", "varying",
// "gl_FragColor", and on desktop OpenGL the built-ins (gl_Vertex,
// gl_ModelViewMatrix, ...) written in place of the attributes and uniforms
// they stand for. Legacy clipping writes gl_ClipVertex, which the
// fixed-function clip planes are tested against; the shading language
// before 1.30 has no gl_ClipDistance.

#include "datafile/object_loader.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orv::GL {

class Program;

// Malformed custom definitions, bad array sizes and type definitions; the
// text is the message alone.
class invalid_variable_definition: public std::invalid_argument {
public:
    explicit invalid_variable_definition(const std::string &message);
};

class ProgramBuilder {
public:
    // Which standard features a generated program supports. A plain
    // copyable record; a copy keeps the legacy flag it had.
    struct StandardFeatures {
        class Loader;

        bool texture = false;       // letter t
        bool material = false;      // letter m
        bool lighting = false;      // letter l
        std::uint32_t max_lights = 1;
        bool skylight = false;      // letter y, only with lighting
        bool fog = false;           // letter f
        bool specular = false;      // letter p, only with lighting
        bool normal_map = false;    // letter n, only with lighting
        bool shadow = false;        // letter s
        bool reflection = false;    // letter e
        bool clipping = false;      // letter c
        std::uint32_t max_clip_planes = 1;
        bool geometry = false;      // no letter
        // Whether the generated text targets the shading language before
        // its "in"/"out" syntax: the context's GLSL version is below 1.30
        // (3.00 on OpenGL ES). No loader keyword.
        bool legacy = false;
        // Custom variable definitions, parsed by the builder.
        std::string custom;

        // Reads the shading-language version of the current context
        // (std::runtime_error "GLSL version not available" without one).
        StandardFeatures();
    };

    enum VariableScope {
        TYPE = 1,       // a structure type definition
        FUNCTION = 2,   // a prototype; the body comes from another shader
        UNIFORM = 3,
        ATTRIBUTE = 4,
        VERTEX = 5,
        GEOMETRY = 6,   // no standard rows
        FRAGMENT = 7,
    };

    // One row of the standard table or one parsed custom definition. The
    // texts belong to the table or to the builder's copy of the custom
    // text; an absent text is null.
    struct VariableDefinition {
        int scope;              // 0 only in the end row of the table
        const char *name;       // may carry "Block::", "zzz" and "[i]"
        const char *type;       // may end in an array size "[MAX_LIGHTS]"
        // The defining expression; for a function its parameter list; for
        // a uniform or an attribute the legacy built-in standing in for it.
        const char *expression;
        const char *condition;  // null or "" means always
    };

    // 100 rows and an end row whose scope is 0. Users come before what they
    // use, and the alternatives of one name are tried in this order.
    static const VariableDefinition standard_variables[];
    static constexpr unsigned n_standard_variables = 100;

    // Stage letters of the interface variables, by scope: "v" for the
    // vertex stage, "g" for the geometry stage, none (0) for the others.
    static constexpr char stage_letters[8] = {0, 0, 0, 0, 0, 'v', 'g', 0};

    // A read-only picture of one variable of the graph, for tests and
    // diagnostics.
    struct GraphVariable {
        std::string name;            // as first referenced
        std::string resolved_name;
        const VariableDefinition *definition = nullptr;  // null: unresolved
        int row = -1;                // in standard_variables; -1 otherwise
        const VariableDefinition *type_definition = nullptr;
        std::string space;
        unsigned array_size = 0;
        bool accumulate = false;
        bool inlined = false;
        bool inline_parentheses = false;
        bool per_element = false;
        unsigned users = 0;          // uses by other variables, repeats included
    };

    // Copies the features, computes the feature letters, parses the custom
    // definitions and sets up the scope mask and the renames. Throws
    // invalid_variable_definition for malformed custom text: the rest of
    // the text from a definition without ";", an unlisted keyword itself,
    // "function with expression", "no argument list", "no expression" (an
    // empty one, or a vertex or fragment variable without "="), and "no
    // name" for fewer than three words.
    explicit ProgramBuilder(const StandardFeatures &features);
    ProgramBuilder(const ProgramBuilder &) = delete;
    ProgramBuilder &operator=(const ProgramBuilder &) = delete;

    // When false, only variables whose expression is a single identifier
    // are written into their users.
    void set_inline_expressions(bool enable) { inline_expressions = enable; }

    // Whether a definition with this condition applies to the features:
    // letters read left to right, each optionally after "!" or "|"; any
    // other character before a letter makes that letter count for nothing.
    bool evaluate_flags(const char *condition) const;

    const std::string &get_feature_flags() const { return feature_flags; }
    unsigned get_enabled_scopes() const { return enabled_scopes; }
    const std::map<std::string, std::string> &get_renames() const { return renames; }
    // In reverse order of the custom text; a replacing definition (its name
    // is a standard one) has the condition "o".
    const std::vector<VariableDefinition> &get_custom_variables() const { return custom_variables; }

    // Compiles the vertex and the fragment text into shaders owned by the
    // program and binds the standard names: "frag_color" to colour 0 and the
    // attributes "vertex", "normal" (with lighting) or "color" (with
    // material), "texcoord" to their components' indices, except in legacy
    // mode; "tangent" to 4 and "binormal" to 5 with a normal map, always.
    // Does not link. Throws compile_error from the shaders (a shader
    // attached before the failure stays attached) and as the graph phase
    // does. Each call starts from nothing.
    void add_shaders(Program &program) const;
    // A new program after add_shaders; the caller owns it and links it. A
    // program whose shaders failed is deleted before the error leaves.
    Program *create_program() const;

    struct Sources {
        std::string vertex;
        std::string fragment;
    };
    // The texts add_shaders compiles, for tests and diagnostics.
    Sources create_sources() const;

    // Runs the graph phase and pictures it: the resolved variables in the
    // order the text is written in, then the unresolved ones in the order
    // they were made. Throws as the graph phase does.
    std::vector<GraphVariable> describe_graph() const;

private:
    struct ShaderVariable;
    struct Graph;

    std::string create_features_string() const;
    void parse_custom_definitions();

    // The graph phase: outputs, definition pass, array sizes, inlining.
    // Throws invalid_variable_definition "invalid array size", and with the
    // name of a custom definition that the pass never took.
    void build_graph(Graph &graph) const;
    void resolve_definitions(Graph &graph) const;
    void resolve_array_sizes(Graph &graph) const;
    void take_definition(Graph &graph, const VariableDefinition &definition) const;

    // The text of one stage (VERTEX or FRAGMENT) over a finished graph.
    std::string create_source(const Graph &graph, int stage) const;
    void write_statements(const Graph &graph, int stage, std::string &text) const;
    // The right-hand side of a statement: the expression with the
    // renames applied.
    std::string create_assignment(const ShaderVariable &variable, const char *index) const;

    // The first identifier at or after start that is not a member name,
    // with a "[]" or one-letter "[i]" suffix: (position, length).
    static std::optional<std::pair<std::size_t, std::size_t>> find_identifier(const std::string &text, std::size_t start = 0);
    // Every identifier in order, duplicates included.
    static std::vector<std::string> extract_identifiers(const std::string &text);
    // Replaces every identifier that is a key of the map. With call
    // expansion, a call of a key whose replacement holds "(" and ")" keeps
    // its own arguments between the replacement's text before its first
    // "(" and after its last ")": "shadow2D(a, b)" by "shadow2D(...).r"
    // gives "shadow2D(a, b).r".
    static std::string replace_identifiers(const std::string &text, const std::map<std::string, std::string> &map,
                                           bool expand_calls);

    StandardFeatures features;
    std::vector<VariableDefinition> custom_variables;
    std::string feature_flags;
    unsigned enabled_scopes = 255;
    std::map<std::string, std::string> renames;
    bool inline_expressions = true;
};

// One node of the dependency graph. Pointers between nodes do not own;
// the graph owns every node.
struct ProgramBuilder::ShaderVariable {
    // As written in the referencing expression ("n_zzz_normal",
    // "l_diffuse[i]"); never changes.
    std::string name;
    const VariableDefinition *variable = nullptr;
    const VariableDefinition *type_definition = nullptr;
    // "zzz" replaced by the space; the index suffix cut off once the array
    // size is resolved.
    std::string resolved_name;
    std::string block;
    bool fuzzy = false;         // holds "zzz" and has no space yet
    std::string space;
    // Referenced without an index but defined with one: the sum over the
    // array.
    bool accumulate = false;
    std::string array_size_text;
    unsigned array_size = 0;
    std::vector<ShaderVariable *> references;
    std::vector<ShaderVariable *> referenced_by;
    bool inlined = false;
    bool inline_parentheses = false;
    // All users sit in the same loop: a local of the loop body.
    bool per_element = false;

    explicit ShaderVariable(const std::string &name);

    int scope() const { return variable ? variable->scope : 0; }
    void resolve(const VariableDefinition &definition);
    void set_space(const std::string &new_space);
    void merge_into(ShaderVariable &canonical);
    // Whether a size was set here or further down.
    bool resolve_array_size(unsigned inherited, const StandardFeatures &features);
    void check_inline(bool legacy_builtins, bool keep_variables);
    // Whether the variable reaches itself through its references.
    bool is_on_cycle() const;

    // Bit 0: enters the stage from an earlier scope; bit 1: leaves it for a
    // later one; 6 (bits 1 and 2) for an output of the stage with no users.
    unsigned get_stage_flags(int stage) const;
    // How a user of this scope refers to the variable: an interface name
    // with its stage letter, the inlined expression, or the name, indexed
    // by the loop index (null: no loop).
    std::string get_reference(int user_scope, const char *index, unsigned enabled_scopes) const;
    // The expression with every reference written as this variable's scope
    // refers to it.
    std::string create_expression(const char *index, unsigned enabled_scopes) const;
    // "type name[size]", or with a stage letter "type v_name[size]"; the
    // size only for an array that does not accumulate, unless suppressed.
    std::string create_declaration(char letter, bool no_array) const;
    // "struct Name { ... }" of the type definition.
    std::string create_type_declaration() const;
};

struct ProgramBuilder::Graph {
    // In creation order.
    std::vector<std::unique_ptr<ShaderVariable>> variables;
    // Each variable is added to the front when it receives its definition.
    std::deque<ShaderVariable *> resolved;
};

// Keywords, each storing its one argument into the field of its name:
// clipping, custom, fog, geometry, lighting, material, max_clip_planes,
// max_lights, normal_map (also spelled normalmap), reflection, shadow,
// skylight, specular and texture.
class ProgramBuilder::StandardFeatures::Loader: public DataFile::ObjectLoader<StandardFeatures> {
public:
    explicit Loader(StandardFeatures &features);
};

} // namespace Orv::GL
