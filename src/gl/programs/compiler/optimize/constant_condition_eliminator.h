#pragma once
// Folds conditionals whose condition has a known value into the branch
// taken, and removes loops whose condition is false at the start.
//
// Known values are those of constants and of variables declared inside
// functions, from their initializers; an assignment, "++", "--" or a call
// that passes the variable as an "out" or "inout" argument forgets a value
// from then on. Inside a loop nothing is folded until the loop has been
// walked once to forget what its body and loop expression change. The
// statements of a folded branch are not visited in the same run: a
// conditional inside one is folded by a later round.
//
// A branch taken takes the conditional's place statement by statement,
// unless it declares a name that a scope around it declares too (or a
// parameter or loop variable): there its declarations would clash or hide
// the others, and it stays a block of its own, "if(true)" and the branch.

#include "gl/programs/compiler/optimize/expression_evaluator.h"
#include "gl/programs/compiler/syntax/block_modifier.h"

namespace Orv::GL {

class ProgramCompiler::ConstantConditionEliminator: public BlockModifier {
public:
    using BlockModifier::visit;

    void visit(ProgramSyntax::Block &block) override;
    // Members hold nothing to fold and give no values outside: not walked.
    void visit(ProgramSyntax::StructDeclaration &) override {}
    void visit(ProgramSyntax::InterfaceBlock &) override {}
    void visit(ProgramSyntax::UnaryExpression &unary) override;
    void visit(ProgramSyntax::Assignment &assign) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    // Its children are not visited.
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Conditional &cond) override;
    void visit(ProgramSyntax::Iteration &iter) override;

    // Whether a conditional was folded or a loop removed.
    bool folded() const { return changed; }

private:
    void forget(ProgramSyntax::Expression &written);
    // Whether the branch declares a name that the open scopes declare.
    bool declares_outer_name(const ProgramSyntax::Block &branch) const;

    // 1 at the stage's top level, 2 in a function body.
    unsigned scope_level = 0;
    bool in_loop = false;
    bool changed = false;
    ExpressionEvaluator::ValueMap values;
    // The declarations given a value, innermost Block last: a Block's own
    // are forgotten when it ends.
    ProgramSyntax::CachedVector<ProgramSyntax::VariableDeclaration *> valued;
    // The Blocks being walked, outermost first, and the parameters and loop
    // variables whose scopes are open.
    ProgramSyntax::CachedVector<const ProgramSyntax::Block *> blocks;
    ProgramSyntax::CachedVector<const ProgramSyntax::VariableDeclaration *> scoped;
};

} // namespace Orv::GL
