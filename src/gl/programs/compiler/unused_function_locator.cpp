/*
 * Collects function declarations no call reaches: each is added once its walk ends, and each call
 * erases its callee, in whichever order they come.
 */
#include "gl/programs/compiler/unused_function_locator.h"

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::UnusedFunctionLocator::visit(FunctionCall &call)
{
    Visitor::visit(call);
    if (FunctionDeclaration *declaration = call.declaration) {
        unused.erase(declaration);
        // Through a prototype: the definition, possibly walked later, is remembered so it is never
        // added.
        if (FunctionDeclaration *definition = declaration->definition; definition && definition != declaration) {
            used_definitions.insert(definition);
            unused.erase(definition);
        }
    }
}

void ProgramCompiler::UnusedFunctionLocator::visit(FunctionDeclaration &func)
{
    Visitor::visit(func);
    // A stage without main does not link, even when main does nothing.
    if (func.name == "main" && func.definition == &func)
        return;
    if (!used_definitions.count(&func))
        unused.insert(&func);
}

} // namespace Orv::GL
