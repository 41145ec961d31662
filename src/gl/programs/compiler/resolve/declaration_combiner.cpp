/*
 * Combines the top-level statements of a stage. The first declaration of each variable name and
 * every declaration of each function name are kept in maps that persist from one append to the
 * next, and each later repeat is folded into what the maps hold.
 */
#include "gl/programs/compiler/resolve/declaration_combiner.h"

#include <algorithm>

namespace Orv::GL {

using namespace ProgramSyntax;

void ProgramCompiler::DeclarationCombiner::visit(Block &block)
{
    // Nested Blocks, such as function bodies, are not entered.
    if (!toplevel)
        return;
    toplevel = false;
    BlockModifier::visit(block);
    toplevel = true;
}

void ProgramCompiler::DeclarationCombiner::append(Stage &target, NodeList<Statement> &statements)
{
    if (statements.empty())
        return;
    Block &content = target.content;
    // Splicing keeps the iterator valid, now into the stage's list.
    auto i = statements.begin();
    // Splicing moves the nodes without copying them.
    content.statements.splice(content.statements.end(), statements);
    set_stage(&target);
    // toplevel is cleared because the statements are visited here directly, and no Block met
    // inside them should be entered.
    toplevel = false;
    while (i != content.statements.end()) {
        (*i)->visit(*this);
        apply_and_increment(content, i);
    }
    toplevel = true;
    set_stage(nullptr);
}

void ProgramCompiler::DeclarationCombiner::visit(FunctionDeclaration &func)
{
    // The name's text address is the key, and the list holds the name's declarations in statement
    // order.
    CachedVector<FunctionDeclaration *> &declarations = functions[&func.name.str()];
    if (func.definition) {
        for (FunctionDeclaration *earlier: declarations) {
            // A prototype tied to an earlier definition must not empty it.
            if (earlier == func.definition)
                continue;
            earlier->definition = func.definition;
            earlier->body.statements.clear();
        }
    }
    declarations.push_back(&func);
}

void ProgramCompiler::DeclarationCombiner::visit(VariableDeclaration &var)
{
    // emplace never replaces an existing entry, so the first declaration stays the one on record.
    auto [first, inserted] = variables.emplace(var.name, &var);
    if (inserted)
        return;

    VariableDeclaration &earlier = *first->second;
    // The later declaration's type text wins.
    earlier.type = var.type;
    if (var.initializer)
        earlier.initializer = var.initializer;
    if (var.layout) {
        if (earlier.layout) {
            std::vector<Layout::Qualifier> &qualifiers = earlier.layout->qualifiers;
            for (const Layout::Qualifier &later: var.layout->qualifiers) {
                // Qualifiers merge by identifier. Example: earlier layout(location=0, binding=1)
                // and later layout(location=2) give layout(location=2, binding=1).
                auto same = std::find_if(qualifiers.begin(), qualifiers.end(),
                                         [&](const Layout::Qualifier &q) { return q.identifier == later.identifier; });
                if (same != qualifiers.end())
                    same->value = later.value;
                else
                    qualifiers.push_back(later);
            }
        } else {
            earlier.layout = var.layout;
        }
    }
    // The later declaration is taken out of the block once it has been merged.
    remove_node = true;
}

} // namespace Orv::GL
