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
// the top-level statement whose visit made them; new references are left
// unbound for the second resolver run.
//
// Only declarations that stand in a Block count: function parameters are
// no stage inputs or outputs. Members of interface blocks stay in their
// block and are not recorded as outputs. Nothing is reported: a name found
// nowhere stays unbound, and a local output whose name is taken stays
// local, for the driver to complain about.

#include "gl/programs/compiler/block_modifier.h"

#include <map>
#include <string>

namespace Orv::GL {

class ProgramCompiler::InterfaceGenerator: public BlockModifier {
public:
    void apply(ProgramSyntax::Stage &stage) override;

    using BlockModifier::visit;

    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Passthrough &pass) override;

    // The name with prefix in front, less the input prefix it began with.
    std::string change_prefix(const std::string &name, const std::string &prefix) const;
    // Makes a declaration of the interface and name, modelled on model,
    // pending for the next top-level insertion; false when the stage has or
    // is about to have one of that name.
    bool generate_interface(ProgramSyntax::VariableDeclaration &model, const std::string &interface,
                            const std::string &name);
    // Queues "name = value;" in front of the statement being visited, after
    // visiting it, and returns it.
    ProgramSyntax::ExpressionStatement &insert_assignment(const std::string &name,
                                                          ProgramSyntax::NodePtr<ProgramSyntax::Expression> &&value);

private:
    std::string input_prefix;
    std::string output_prefix;
    // 1 while the stage's top-level Block is walked.
    unsigned depth = 0;
    // Function bodies being walked.
    unsigned function_depth = 0;
    bool parameters = false;
    ProgramSyntax::CachedMap<std::string, ProgramSyntax::NodePtr<ProgramSyntax::VariableDeclaration>> pending;
};

} // namespace Orv::GL
