/*
 * Binds calls and ties prototypes to definitions, using a map from the address of each name's text
 * to the declarations since that name's last definition. Each visit binds or declares before
 * walking the node's children. A function is therefore declared before any call in its own body is
 * bound.
 */
#include "gl/programs/compiler/resolve/function_resolver.h"

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::FunctionResolver::visit(FunctionCall &call)
{
    bind(call);
    Visitor::visit(call);
}

void ProgramCompiler::FunctionResolver::visit(FunctionDeclaration &func)
{
    declare(func);
    Visitor::visit(func);
}

void ProgramCompiler::FunctionResolver::bind(FunctionCall &call)
{
    auto i = functions.find(&call.name.str());
    if (i != functions.end()) {
        // back() is the definition if one has been met, otherwise the latest prototype.
        FunctionDeclaration *declaration = i->second.back();
        call.declaration = declaration;
        // Set when a call reaches a declaration whose definition is another node; it is never
        // cleared afterwards.
        if (declaration->definition && declaration->definition != declaration)
            forward_calls = true;
    }
}

void ProgramCompiler::FunctionResolver::declare(FunctionDeclaration &func)
{
    Declarations &declarations = functions[&func.name.str()];
    if (func.definition) {
        for (FunctionDeclaration *earlier: declarations)
            earlier->definition = func.definition;
        // Once a definition is met, the list collapses to that definition alone.
        declarations.assign(1, &func);
    } else if (!declarations.empty() && declarations.back()->definition) {
        // A prototype after a definition takes the definition and is not added, so calls keep
        // binding to the definition.
        func.definition = declarations.back()->definition;
    } else {
        declarations.push_back(&func);
    }
}

} // namespace Orv::GL
