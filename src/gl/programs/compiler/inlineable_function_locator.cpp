#include "gl/programs/compiler/inlineable_function_locator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::InlineableFunctionLocator::apply(Stage &stage)
{
    Visitor::apply(stage);
    candidates.for_each([&](FunctionDeclaration *definition) {
        const Calls &found = *calls.find(definition);
        if (found.count == 1) {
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
        if (found.count++ > 0 || definition == current_function)
            candidates.erase(definition);
        else
            found.caller = current_function;
    }
    Visitor::visit(call);
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionDeclaration &func)
{
    if (FunctionDeclaration *definition = func.definition) {
        if (calls[definition].count == 0 && func.parameters.empty())
            candidates.insert(definition);
    }
    FunctionDeclaration *outer = std::exchange(current_function, &func);
    Visitor::visit(func);
    current_function = outer;
}

} // namespace Orv::GL
