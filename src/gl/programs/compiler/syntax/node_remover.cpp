#include "gl/programs/compiler/syntax/node_remover.h"

#include <map>
#include <string>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// Only entries of this very declaration go: a parameter or local that
// shadows a stage input must not take the input, or its location, along.
// Only "in" declarations enter the in map and "out" ones the out map, and
// a declaration keeps its qualifier.
void leave_interface(Stage::InterfaceMap &variables, const char *interface, Stage &stage,
                     const PointerSet<Node> &removed)
{
    for (auto i = variables.begin(); i != variables.end();) {
        const VariableDeclaration *var = i->second;
        if (removed.contains(var) && var->name == i->first && var->interface == interface) {
            stage.locations.erase(i->first);
            i = variables.erase(i);
        } else {
            ++i;
        }
    }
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

void ProgramCompiler::NodeRemover::apply(Stage &stage)
{
    // One pass over each map, while every declaration is still there,
    // instead of a lookup by name per removed declaration.
    if (!to_remove.empty()) {
        leave_interface(stage.in_variables, "in", stage, to_remove);
        leave_interface(stage.out_variables, "out", stage, to_remove);
    }
    Visitor::apply(stage);
}

void ProgramCompiler::NodeRemover::visit(VariableDeclaration &var)
{
    if (removes(&var)) {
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
