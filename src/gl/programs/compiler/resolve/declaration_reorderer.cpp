#include "gl/programs/compiler/resolve/declaration_reorderer.h"

#include <iterator>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::DeclarationReorderer::visit(Block &block)
{
    if (depth++ == 0)
        reorder(block);
    else
        Visitor::visit(block);
    --depth;
}

void ProgramCompiler::DeclarationReorderer::reorder(Block &block)
{
    using Iterator = NodeList<Statement>::iterator;
    NodeList<Statement> &statements = block.statements;
    const Iterator none = statements.end();
    // The first struct-using statement (variable, interface block or
    // function), the first function, and the place where the next ready
    // function goes. The iterators follow their statements when these move.
    Iterator struct_mark = none;
    Iterator variable_mark = none;
    Iterator function_mark = none;

    // Moves the statement at i in front of mark. The function mark stays
    // in place: it passes on when its own statement moves away.
    auto move_before = [&](Iterator i, Iterator mark) {
        if (i == function_mark)
            function_mark = std::next(i);
        statements.splice(mark, statements, i);
    };

    Iterator start = statements.begin();
    for (;;) {
        unsigned deferred = 0;
        bool progress = false;
        for (Iterator i = start; i != none;) {
            const Iterator current = i++;
            kind = OTHER;
            (*current)->visit(*this);

            if (kind == STRUCT && struct_mark != none)
                move_before(current, struct_mark);
            else if ((kind == VARIABLE || kind == FUNCTION) && struct_mark == none)
                struct_mark = current;

            if (kind == VARIABLE && variable_mark != none)
                move_before(current, variable_mark);
            else if (kind == FUNCTION && variable_mark == none)
                variable_mark = current;

            if (kind != FUNCTION)
                continue;
            if (function_mark == none)
                function_mark = current;
            if (!needed.empty()) {
                ++deferred;
                continue;
            }
            // Only the walk of the calls asks what is placed.
            if (!calls_ordered)
                placed.insert(static_cast<FunctionDeclaration *>(current->get()));
            progress = true;
            if (current == function_mark)
                function_mark = std::next(current);
            else
                move_before(current, function_mark);
        }
        if (!deferred || !progress)
            break;
        start = function_mark;
    }
}

void ProgramCompiler::DeclarationReorderer::visit(FunctionCall &call)
{
    if (FunctionDeclaration *definition = call.declaration ? call.declaration->definition : nullptr) {
        if (!placed.count(definition))
            needed.insert(definition);
    }
    Visitor::visit(call);
}

void ProgramCompiler::DeclarationReorderer::visit(InterfaceLayout &)
{
    kind = INTERFACE_LAYOUT;
}

void ProgramCompiler::DeclarationReorderer::visit(StructDeclaration &)
{
    kind = STRUCT;
}

void ProgramCompiler::DeclarationReorderer::visit(VariableDeclaration &var)
{
    // Only the calls in function bodies count.
    if (!calls_ordered)
        Visitor::visit(var);
    kind = VARIABLE;
}

void ProgramCompiler::DeclarationReorderer::visit(InterfaceBlock &)
{
    kind = VARIABLE;
}

void ProgramCompiler::DeclarationReorderer::visit(FunctionDeclaration &func)
{
    needed.clear();
    if (!calls_ordered)
        Visitor::visit(func);
    // A call to itself is no need.
    needed.erase(&func);
    kind = FUNCTION;
}

} // namespace Orv::GL
