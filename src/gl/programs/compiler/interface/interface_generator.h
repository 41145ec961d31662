#pragma once
// Turns a stage's implicit interface into GLSL and links it to the stage
// before: a reference to an output of the previous stage becomes an input,
// an "out" declaration inside a function body becomes a global output (its
// initializer an assignment in its place), and "passthrough" becomes one
// assignment per input to an output of this stage's prefix ("_vs_out_",
// "_gs_out_"), plus the copy of gl_Position in the geometry stage.
//
// Run it between the two resolver runs of a stage, once the previous stage
// has had its own run: it reads the bindings of the first run (a bound
// reference is no implicit input) and the previous stage's out map, and
// fills this stage's in and out maps and the links between the two. New
// declarations are inserted at the top level, in name order, in front of
// the top-level statement whose visit made them.
//
// Inside functions it binds, as the second resolver run would, the
// references it makes or renames, those the first run left unbound, those
// of a local output it replaced (which leaves its scope's map), and the
// targets of the assignments it makes. Where it cannot be sure (a local of
// the name may be seen, the reference decides an assignment's target, the
// declaration has a struct type) it leaves the function to the resolver.
// The result names what the second run must visit: the new declarations
// and those functions; the others resolve as they are. When that is the
// new declarations alone and their array sizes hold no references, it
// declares them itself (struct type, top-level scope) and names nothing.
// It asks for
// everything instead when a new declaration takes a name that the stage's
// top-level scope or its built-ins already know (it shadows them from its
// place on), when an unbound reference stands outside a function, or when
// a variable stands after a function (the scope the first run left is then
// not the one each function sees).
//
// Given the statements that VariableResolver's full run just marked on
// the same tree, it walks only those (and the kinds of the other top-level
// statements): nothing else holds what it works on, and the result is the
// same. Marks its walk does not meet are a std::logic_error.
//
// Only declarations that stand in a Block count: function parameters are
// no stage inputs or outputs. Members of interface blocks stay in their
// block and are not recorded as outputs. Nothing is reported: a name found
// nowhere stays unbound, and a local output whose name is taken stays
// local, for the driver to complain about.

#include "gl/programs/compiler/syntax/block_modifier.h"
#include "gl/programs/compiler/syntax/pointer_table.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::GL {

class ProgramCompiler::InterfaceGenerator: public BlockModifier {
public:
    struct Changes {
        bool everything = false;
        // Top-level statements, unless everything.
        NodeSet statements;
    };

    InterfaceGenerator() = default;
    explicit InterfaceGenerator(const std::vector<ProgramSyntax::Statement *> &marks): marks(&marks) {}

    void apply(ProgramSyntax::Stage &stage) override;
    const Changes &get_result() const { return changes; }

    using BlockModifier::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::Assignment &assign) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::InterfaceBlock &iface) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::Passthrough &pass) override;

    // The name with prefix in front, less the input prefix it began with.
    ProgramSyntax::Word change_prefix(ProgramSyntax::Word name, const std::string &prefix) const;
    // Makes a declaration of the interface and name, modelled on model,
    // pending for the next top-level insertion, and returns it; null when
    // the stage has or is about to have one of that name.
    ProgramSyntax::VariableDeclaration *generate_interface(ProgramSyntax::VariableDeclaration &model, ProgramSyntax::Word interface,
                            ProgramSyntax::Word name);
    // Queues "name = value;" in front of the statement being visited, after
    // visiting it, and returns it.
    ProgramSyntax::ExpressionStatement &insert_assignment(ProgramSyntax::Word name,
                                                          ProgramSyntax::NodePtr<ProgramSyntax::Expression> &&value);

private:
    // Whether the walk goes into the statement; the marks come in walk order.
    bool marked(const ProgramSyntax::Statement &statement)
    {
        if (!marks)
            return true;
        if (next_mark == marks->size() || (*marks)[next_mark] != &statement)
            return false;
        ++next_mark;
        return true;
    }
    // Record what the top-level statement's visit leaves to resolve.
    void note_statement(ProgramSyntax::Statement &statement);
    void note_declaration(ProgramSyntax::VariableDeclaration &var);
    void generate_input(ProgramSyntax::VariableReference &var);
    // Sends the references of a local output to its global declaration.
    void replace_local(ProgramSyntax::VariableDeclaration &local, ProgramSyntax::VariableDeclaration &output);
    // What the resolver would bind the name to in a function, unless a
    // local of the name can be seen there.
    ProgramSyntax::VariableDeclaration *find_declaration(const ProgramSyntax::Word &name) const;
    // Whether a function scope below scopes[outer] declares the name.
    bool local_name(const ProgramSyntax::Word &name, std::size_t outer) const;
    // Binds the references and new assignments of the top-level statement.
    void bind_references();
    // Does the resolver's work on the new declarations when they are all it
    // would visit and no array size of theirs holds a reference; false when
    // it leaves them to the resolver.
    bool declare_generated(ProgramSyntax::Stage &current);

    const std::vector<ProgramSyntax::Statement *> *marks = nullptr;
    std::size_t next_mark = 0;
    // The variables of the stage's built-in scope, if it has one.
    const ProgramSyntax::NameMap<ProgramSyntax::VariableDeclaration *> *builtins = nullptr;
    std::string input_prefix;
    std::string output_prefix;
    // 1 while the stage's top-level Block is walked.
    unsigned depth = 0;
    // Function bodies being walked.
    unsigned function_depth = 0;
    bool parameters = false;
    // The top-level statement being visited is left to the resolver.
    bool changed = false;
    enum Kind { OTHER, VARIABLE, FUNCTION };
    // Of the top-level statement being visited.
    Kind top_kind = OTHER;
    bool after_function = false;
    Changes changes;
    unsigned functions_left = 0;
    // Blocks being walked, the stage's content first.
    ProgramSyntax::CachedVector<ProgramSyntax::Block *> scopes;
    // Within an assignment's left side.
    unsigned left_side = 0;
    bool loop_header = false;
    // Of the top-level statement being visited: references to bind once its
    // new declarations are known, and the assignments made.
    ProgramSyntax::CachedVector<ProgramSyntax::VariableReference *> unbound;
    ProgramSyntax::CachedVector<ProgramSyntax::Assignment *> new_assignments;
    // Local outputs replaced by their global declaration.
    ProgramSyntax::PointerMap<const ProgramSyntax::VariableDeclaration, ProgramSyntax::VariableDeclaration *> replaced_locals;
    // The declarations inserted so far: few, and of distinct names.
    ProgramSyntax::CachedVector<ProgramSyntax::VariableDeclaration *> generated;
    // By the declaration's own name, which it keeps.
    ProgramSyntax::OrderedNameMap<ProgramSyntax::NodePtr<ProgramSyntax::VariableDeclaration>> pending;
};

} // namespace Orv::GL
