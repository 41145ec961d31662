/*
 * Counts, for each definition, the calls made to it, whether through the definition or through a
 * prototype, and remembers the function holding the first call. A definition becomes a candidate
 * when a declaration without parameters is visited before any call to it is counted. apply keeps
 * the candidates called exactly once and not from their own body. It records their calling
 * function, or called_outside when the call stands outside every function.
 */
#include "gl/programs/compiler/inlineable_function_locator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::InlineableFunctionLocator::apply(Stage &stage)
{
    Visitor::apply(stage);
    calls.for_each([&](FunctionDeclaration *definition, const Calls &found) {
        if (found.candidate && found.count == 1 && !found.called_from_itself) {
            result.functions.insert(definition);
            if (found.caller)
                result.callers.insert(found.caller);
            else
                result.called_outside = true;
        }
    });
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionCall &call)
{
    FunctionDeclaration *definition = call.declaration ? call.declaration->definition : nullptr;
    if (definition) {
        Calls &found = calls[definition];
        // Only the first call's function is kept; a definition with more calls is not kept anyway.
        if (found.count++ == 0)
            found.caller = current_function;
        if (definition == current_function)
            found.called_from_itself = true;
    }
    Visitor::visit(call);
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionDeclaration &func)
{
    if (FunctionDeclaration *definition = func.definition) {
        Calls &found = calls[definition];
        if (found.count == 0 && func.parameters.empty())
            found.candidate = true;
    }
    FunctionDeclaration *outer = std::exchange(current_function, &func);
    Visitor::visit(func);
    current_function = outer;
}

} // namespace Orv::GL
