#include "gl/programs/compiler/optimize/inlineable_function_locator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::InlineableFunctionLocator::apply(Stage &stage)
{
    // The table is kept on the thread from walk to walk: past a few dozen
    // functions it is a block of the C library's heap.
    thread_local decltype(calls) kept;
    calls = std::move(kept);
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
    calls.clear();
    if (calls.buffer_bytes() <= max_kept_bytes)
        kept = std::move(calls);
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionCall &call)
{
    FunctionDeclaration *definition = call.declaration ? call.declaration->definition : nullptr;
    if (definition) {
        Calls &found = calls[definition];
        if (found.count++ == 0)
            found.caller = current_function;
        if (definition == current_function)
            found.called_from_itself = true;
    }
    Visitor::visit(call);
}

void ProgramCompiler::InlineableFunctionLocator::visit(FunctionDeclaration &func)
{
    // Functions with parameters are no candidates: the table keeps only
    // those called, and stays small.
    FunctionDeclaration *definition = func.definition;
    if (definition && func.parameters.empty()) {
        Calls &found = calls[definition];
        if (found.count == 0)
            found.candidate = true;
    }
    FunctionDeclaration *outer = std::exchange(current_function, &func);
    Visitor::visit(func);
    current_function = outer;
}

} // namespace Orv::GL
