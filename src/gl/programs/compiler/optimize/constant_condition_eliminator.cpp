/*
 * Folds if statements and loops whose condition evaluates to a constant, using the initializers of
 * variables whose value is still known at that point. A walk in source order records the
 * initializers of constants and locals, forgets a variable on any write to it, and drops the
 * values made in a Block when that Block ends. Scoped parameters and loop variables, together with
 * the Blocks being walked, decide whether a taken branch may be spliced into its enclosing Block
 * or must keep its own braces.
 */
#include "gl/programs/compiler/optimize/constant_condition_eliminator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// The variable a statement declares, if any.
const VariableDeclaration *declared_variable(const Statement &statement)
{
    return dynamic_cast<const VariableDeclaration *>(&statement);
}

// Whether the Block declares a variable of the name, also as a member of an
// interface block, whose members are seen by their names.
bool declares(const Block &block, const Word &name)
{
    for (const RefPtr<Statement> &statement: block.statements) {
        if (const VariableDeclaration *var = declared_variable(*statement); var && var->name == name)
            return true;
        // A block with an instance name hides its members behind that name, so only the members of
        // unnamed ones are matched.
        if (const auto *iface = dynamic_cast<const InterfaceBlock *>(statement.get());
            iface && iface->instance_name.empty() && declares(iface->members, name))
            return true;
    }
    return false;
}

} // namespace

void ProgramCompiler::ConstantConditionEliminator::visit(Block &block)
{
    ++scope_level;
    blocks.push_back(&block);
    // Values recorded inside this Block go when it ends, but an outer value erased inside it stays
    // erased: after `if (c) { x = 1; }`, x is unknown.
    const std::size_t outer = valued.size();
    BlockModifier::visit(block);
    for (std::size_t i = outer; i < valued.size(); ++i)
        values.erase(valued[i]);
    valued.resize(outer);
    blocks.pop_back();
    --scope_level;
}

bool ProgramCompiler::ConstantConditionEliminator::declares_outer_name(const Block &branch) const
{
    for (const RefPtr<Statement> &statement: branch.statements) {
        const VariableDeclaration *var = declared_variable(*statement);
        if (!var)
            continue;
        // scoped holds the parameters and loop variables, which stand in no Block on the stack.
        for (const VariableDeclaration *other: scoped) {
            if (other->name == var->name)
                return true;
        }
        // Every Block on the stack counts, from the top level down to the one holding the
        // conditional, and a name declared anywhere in one, before or after, prevents the splice.
        for (const Block *block: blocks) {
            if (declares(*block, var->name))
                return true;
        }
    }
    return false;
}

void ProgramCompiler::ConstantConditionEliminator::visit(FunctionDeclaration &func)
{
    const std::size_t outer = scoped.size();
    for (const RefPtr<VariableDeclaration> &parameter: func.parameters)
        scoped.push_back(parameter.get());
    BlockModifier::visit(func);
    scoped.resize(outer);
}

void ProgramCompiler::ConstantConditionEliminator::forget(Expression &written)
{
    // Writing `v.x`, `a[i]` or `(a)[i]` forgets all of v or a: the root under member accesses,
    // indexing and parentheses is the variable written.
    Expression *root = &written;
    for (;;) {
        if (auto *member = dynamic_cast<MemberAccess *>(root))
            root = member->left.get();
        else if (auto *binary = dynamic_cast<BinaryExpression *>(root); binary && binary->oper == "[")
            root = binary->left.get();
        else if (auto *parexpr = dynamic_cast<ParenthesizedExpression *>(root))
            root = parexpr->expression.get();
        else
            break;
    }
    if (auto *var = dynamic_cast<VariableReference *>(root); var && var->declaration)
        values.erase(var->declaration);
}

void ProgramCompiler::ConstantConditionEliminator::visit(UnaryExpression &unary)
{
    if (unary.oper == "++" || unary.oper == "--") {
        if (auto *var = dynamic_cast<VariableReference *>(unary.expression.get()); var && var->declaration)
            values.erase(var->declaration);
    }
}

void ProgramCompiler::ConstantConditionEliminator::visit(Assignment &assign)
{
    if (assign.target_declaration)
        values.erase(assign.target_declaration);
}

// The callee may write its "out" and "inout" arguments.
void ProgramCompiler::ConstantConditionEliminator::visit(FunctionCall &call)
{
    if (call.declaration) {
        const auto &parameters = call.declaration->parameters;
        // Extra arguments or parameters are skipped, and a call with no declaration forgets
        // nothing.
        for (std::size_t i = 0; i < call.arguments.size() && i < parameters.size(); ++i) {
            const std::string &interface = parameters[i]->interface;
            if (interface == "out" || interface == "inout")
                forget(*call.arguments[i]);
        }
    }
    Visitor::visit(call);
}

void ProgramCompiler::ConstantConditionEliminator::visit(VariableDeclaration &var)
{
    // Without an initializer the value stays unknown, as it was.
    if ((var.constant || scope_level > 1) && var.initializer) {
        // The initializer expression is kept for the evaluator, not a number. At the top level
        // (scope_level 1) only constants are recorded: any function can write a non-constant
        // global.
        values[&var] = var.initializer.get();
        valued.push_back(&var);
    }
}

void ProgramCompiler::ConstantConditionEliminator::visit(Conditional &cond)
{
    // Nothing folds during a loop's first walk: a write later in the body may change the value for
    // the next iteration.
    if (!in_loop) {
        ExpressionEvaluator evaluator(values);
        if (std::optional<float> value = evaluator.evaluate(*cond.condition)) {
            // Not 0 takes the body; NaN compares unequal, so it does too.
            Block &taken = *value != 0 ? cond.body : cond.else_body;
            // The taken branch's statements replace the conditional in its enclosing Block; a
            // false condition with no else leaves nothing in its place.
            if (!declares_outer_name(taken)) {
                for (const RefPtr<Statement> &statement: taken.statements)
                    insert_nodes.push_back(statement);
                remove_node = true;
                changed = true;
                return;
            }
            const auto *literal = dynamic_cast<const Literal *>(cond.condition.get());
            // A wrapper made earlier has a true literal and no else; wrapping it again would
            // report a change every time while changing nothing.
            const bool nested = literal && literal->token == "true" && cond.else_body.statements.empty();
            if (!nested) {
                // On a clash the branch keeps a scope: `if (1 > 0) { float x; }` in a Block that
                // declares x becomes `if (true) { float x; }`, keeping the branch's struct and
                // variable maps.
                NodePtr<Conditional> block = make_node<Conditional>();
                block->source = cond.source;
                block->line = cond.line;
                NodePtr<Literal> always = make_node<Literal>();
                always->token = "true";
                block->condition = std::move(always);
                block->body.use_braces = true;
                for (const RefPtr<Statement> &statement: taken.statements)
                    block->body.statements.push_back(statement);
                block->body.struct_types = taken.struct_types;
                block->body.variables = taken.variables;
                insert_nodes.push_back(block);
                remove_node = true;
                changed = true;
                return;
            }
            // Folded before: what it holds may fold further.
        }
    }
    BlockModifier::visit(cond);
}

void ProgramCompiler::ConstantConditionEliminator::visit(Iteration &iter)
{
    auto *loop_variable = dynamic_cast<VariableDeclaration *>(iter.init_statement.get());
    // Seen in the body as one of its own.
    const std::size_t outer = scoped.size();
    if (loop_variable)
        scoped.push_back(loop_variable);
    if (in_loop) {
        BlockModifier::visit(iter);
    } else {
        if (iter.condition) {
            // The init is visited before the test so the loop variable's value is known: in `for
            // (int i = 0; i < 0; ++i)`, i is 0, the test gives 0 and the loop goes.
            if (iter.init_statement)
                iter.init_statement->visit(*this);
            ExpressionEvaluator evaluator(values);
            std::optional<float> value = evaluator.evaluate(*iter.condition);
            if (value && *value == 0) {
                remove_node = true;
                changed = true;
                if (loop_variable)
                    values.erase(loop_variable);
                scoped.resize(outer);
                return;
            }
        }

        // A first walk forgets whatever the loop changes, a second one folds
        // with what is left. The initialiser's value was taken above (or
        // there is none to take) and is not taken again: the body may
        // change it.
        in_loop = true;
        // Writes anywhere in the loop are forgotten before anything folds: with `int n = 2;`
        // before the loop and `if (n > 1) ...; n = 0;` in its body, the if stays.
        BlockModifier::visit(iter);
        in_loop = false;
        // The loop variable belongs to the body's scope, which just ended.
        if (loop_variable)
            values.erase(loop_variable);
        if (iter.condition)
            iter.condition->visit(*this);
        if (iter.loop_expression)
            iter.loop_expression->visit(*this);
        visit(iter.body);
    }
    if (loop_variable)
        values.erase(loop_variable);
    scoped.resize(outer);
}

} // namespace Orv::GL
