#include "gl/programs/compiler/inlineable_function_locator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::InlineableFunctionLocator::apply(Stage &stage)
{
    Visitor::apply(stage);
    candidates.for_each([&](FunctionDeclaration *definition) {
        if (*call_counts.find(definition) == 1)
            inlineable.insert(definition);
    });
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionCall &call)
{
    FunctionDeclaration *definition = call.declaration ? call.declaration->definition : nullptr;
    if (definition) {
        unsigned &count = call_counts[definition];
        if (count++ > 0 || definition == current_function)
            candidates.erase(definition);
    }
    Visitor::visit(call);
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionDeclaration &func)
{
    if (FunctionDeclaration *definition = func.definition) {
        if (call_counts[definition] == 0 && func.parameters.empty())
            candidates.insert(definition);
    }
    FunctionDeclaration *outer = std::exchange(current_function, &func);
    Visitor::visit(func);
    current_function = outer;
}

} // namespace Orv::GL
