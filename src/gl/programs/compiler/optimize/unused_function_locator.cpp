/*
 * Records, in walk order, each call of a declared function and the end of each declaration except
 * a definition of main. find replays these events, jumping over skipped spans, and reports the
 * declarations that nothing calls. Calls made inside removed nodes therefore stop counting.
 */
#include "gl/programs/compiler/optimize/unused_function_locator.h"

namespace Orv::GL {

using namespace ProgramSyntax;

ProgramCompiler::UnusedFunctionLocator::UnusedFunctionLocator()
{
    events.reserve(256);
}

void ProgramCompiler::UnusedFunctionLocator::reset()
{
    RemovableNodeVisitor::reset();
    events.clear();
    functions.clear();
}

std::size_t ProgramCompiler::UnusedFunctionLocator::buffer_bytes() const
{
    return RemovableNodeVisitor::buffer_bytes() + events.capacity() * sizeof(Event) + state.capacity() +
           functions.buffer_bytes();
}

void ProgramCompiler::UnusedFunctionLocator::leave(FunctionCall &call)
{
    if (FunctionDeclaration *declaration = call.declaration) {
        FunctionDeclaration *definition = declaration->definition;
        const bool other = definition && definition != declaration;
        record({functions.add(declaration), other ? static_cast<int>(functions.add(definition)) : -1});
    }
}

void ProgramCompiler::UnusedFunctionLocator::leave(FunctionDeclaration &func)
{
    // A stage without main does not link, even when main does nothing.
    if (func.name == "main" && func.definition == &func)
        return;
    record({functions.add(&func), -2});
}

void ProgramCompiler::UnusedFunctionLocator::find()
{
    state.assign(functions.size(), 0);
    for (std::size_t i = 0; i < events.size();) {
        if (!skip.empty() && skip[i]) {
            i = skip[i];
            continue;
        }
        const Event &event = events[i++];
        // A declaration's end comes after the calls in its own body, so a function called only
        // from its own body, with no prototype in between, is still found.
        if (event.definition == -2) {
            if (state[event.declaration] != 2)
                state[event.declaration] = 1;
            continue;
        }
        if (state[event.declaration] == 1)
            state[event.declaration] = 0;
        // A definition reached through a prototype is marked 2, which neither its own end nor a
        // later one sets back to unused.
        if (event.definition >= 0)
            state[event.definition] = 2;
    }
    found.clear();
    for (std::size_t i = 0; i < functions.size(); ++i)
        if (state[i] == 1)
            found.push_back(functions[i]);
}

} // namespace Orv::GL
