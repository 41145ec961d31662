#include "gl/programs/compiler/node_remover.h"

#include <map>
#include <string>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// Only entries of this very declaration go: a parameter or local that
// shadows a stage input must not take the input, or its location, along.
bool erase_entry(std::map<std::string, VariableDeclaration *> &variables, const VariableDeclaration &var)
{
    auto i = variables.find(var.name);
    if (i == variables.end() || i->second != &var)
        return false;
    variables.erase(i);
    return true;
}

} // namespace

ProgramCompiler::NodeRemover::NodeRemover(const NodeSet &to_remove): to_remove(to_remove) {}

ProgramCompiler::NodeRemover::NodeRemover(NodeSet &&to_remove): to_remove(to_remove) {}

void ProgramCompiler::NodeRemover::visit(Block &block)
{
    for (auto i = block.statements.begin(); i != block.statements.end();) {
        (*i)->visit(*this);
        if (removes(i->get()))
            i = block.statements.erase(i);
        else
            ++i;
    }
}

void ProgramCompiler::NodeRemover::visit(VariableDeclaration &var)
{
    if (removes(&var)) {
        // Only "in" declarations enter the in map and "out" ones the out
        // map, and a declaration keeps its qualifier.
        if (stage) {
            bool erased = false;
            if (var.interface == "in")
                erased = erase_entry(stage->in_variables, var);
            else if (var.interface == "out")
                erased = erase_entry(stage->out_variables, var);
            if (erased)
                stage->locations.erase(var.name);
        }
        if (var.linked_declaration && var.linked_declaration->linked_declaration == &var)
            var.linked_declaration->linked_declaration = nullptr;
    } else if (var.initializer && removes(var.initializer.get())) {
        var.initializer = nullptr;
    }
}

void ProgramCompiler::NodeRemover::visit(Iteration &iter)
{
    if (iter.init_statement && removes(iter.init_statement.get()))
        iter.init_statement = nullptr;
    if (iter.init_statement)
        iter.init_statement->visit(*this);
    visit(iter.body);
}

void ProgramCompiler::NodeRemover::visit(Conditional &cond)
{
    visit(cond.body);
    visit(cond.else_body);
}

} // namespace Orv::GL
