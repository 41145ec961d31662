#pragma once
// Replaces calls of inlineable functions (InlineableFunctionLocator) by a
// parenthesised copy of the expression the function returns, when its body
// starts with that return.
//
// Only calls that are operands, arguments, member-access objects or
// initializers are replaced; a call in a condition, a returned expression
// or a statement of its own stays. When the returned expression calls
// another inlineable function, that call is inlined in the callee first,
// and the outer call in a later round. A definition is never entered from
// inside itself, so functions that call each other end.
//
// A call stays where the expression would read a name that a local
// variable or parameter seen from the call hides: the copy would read
// the local.

#include "gl/programs/compiler/optimize/inlineable_function_locator.h"

namespace Orv::GL {

class ProgramCompiler::FunctionInliner: public Visitor {
public:
    FunctionInliner() = default;
    explicit FunctionInliner(const InlineableFunctionLocator::Result &found)
        : inlineable(found.functions), callers(found.callers), walk_all(found.called_outside)
    {
    }

    // Whether a call of any of the functions would be replaced: only a body
    // that starts by returning an expression hands one out.
    static bool inlines_any(const InlineableFunctionLocator::FunctionSet &functions);

    using Visitor::visit;

    // Walks only the functions that call an inlineable one, or every
    // statement when such a call is outside functions.
    void apply(ProgramSyntax::Stage &stage) override;
    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::MemberAccess &memacc) override;
    void visit(ProgramSyntax::UnaryExpression &unary) override;
    void visit(ProgramSyntax::BinaryExpression &binary) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::Return &ret) override;

private:
    void visit_and_inline(RefPtr<ProgramSyntax::Expression> &slot);
    // Whether the expression names a local of the function being walked
    // that is seen at this point.
    bool reads_hidden(ProgramSyntax::Expression &expression) const;
    void drop_result()
    {
        if (inline_result)
            inline_result = RefPtr<ProgramSyntax::Expression>();
    }

    InlineableFunctionLocator::FunctionSet inlineable;
    ProgramSyntax::PointerSet<ProgramSyntax::Node> callers;
    bool walk_all = false;
    // The definitions being entered from their calls.
    InlineableFunctionLocator::FunctionSet entered;
    // 1 while the first statement of an entered body is visited.
    unsigned extract_countdown = 0;
    RefPtr<ProgramSyntax::Expression> inline_result;
    // The locals and parameters declared so far in the open scopes of the
    // functions being walked, innermost last; those of the function walked
    // last (an entered one is walked inside its caller) start at
    // function_start.
    ProgramSyntax::CachedVector<ProgramSyntax::Word> locals;
    std::size_t function_start = 0;
    bool in_function = false;
};

} // namespace Orv::GL
