/*
 * Starts from apply, which takes the input and output prefixes from the previous and current
 * stage, then walks the stage. At the top level, visit(Block) classifies every statement and
 * visits only the marked ones. generate_interface and insert_assignment fill pending and
 * insert_nodes as references, outputs and passthroughs are met. After each top-level statement,
 * bind_references binds what it may and note_statement records what the resolver must see. Then
 * pending declarations go in front of the statement and are visited so they enter the stage's
 * maps. At the end, declare_generated settles the new declarations itself or hands them to the
 * resolver in changes.
 */
#include "gl/programs/compiler/interface/interface_generator.h"

#include "gl/programs/compiler/syntax/words.h"

#include <stdexcept>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// A missing stage, the shared stage and the fragment stage give no prefix, so the fragment stage's
// outputs keep their names and a first stage strips nothing from its names.
const char *prefix_of(const Stage *stage)
{
    if (!stage)
        return "";
    switch (stage->type) {
    case VERTEX:
        return "_vs_out_";
    case GEOMETRY:
        return "_gs_out_";
    case SHARED:
    case FRAGMENT:
        break;
    }
    return "";
}

// Whether an expression reads a variable, or any when none is given.
class Reads: public TraversingVisitor {
public:
    explicit Reads(const VariableDeclaration *variable): variable(variable) {}

    using TraversingVisitor::visit;

    // With no variable given, any reference sets found, and once found it stays true for the rest
    // of the walk.
    void visit(VariableReference &var) override { found = found || !variable || var.declaration == variable; }

    const VariableDeclaration *variable;
    bool found = false;
};

// The declaration a statement is, if any: one virtual call, where comparing
// type names would compare strings.
class Declared: public NodeVisitor {
public:
    using NodeVisitor::visit;

    // Only the statement node itself is dispatched, not its children, so a nested declaration
    // inside a function does not count.
    void visit(VariableDeclaration &var) override { variable = &var; }
    void visit(InterfaceBlock &) override { block = true; }
    void visit(FunctionDeclaration &) override { function = true; }

    VariableDeclaration *variable = nullptr;
    bool block = false;
    bool function = false;
};

// The variable, or its element at the passthrough's index if it has one.
NodePtr<Expression> element(const Passthrough &pass, Word name)
{
    // With a subscript i in a geometry passthrough, the result is "name[i]"; without one, it is
    // the bare reference.
    NodePtr<VariableReference> reference = make_node<VariableReference>();
    reference->name = name;
    if (!pass.subscript)
        return reference;
    NodePtr<BinaryExpression> element = make_node<BinaryExpression>();
    element->left = std::move(reference);
    element->oper = Word::fixed("[");
    element->right = pass.subscript;
    element->after = Word::fixed("]");
    return element;
}

// Sets a counter or flag for the length of a scope, also when it throws.
template<class T>
struct Keep {
    T &value;
    T saved;
    // std::exchange stores the old value and sets the new one in a single step; the destructor
    // writes the old value back, so nested Keeps of one field restore it in reverse order.
    Keep(T &field, T during): value(field), saved(std::exchange(field, during)) {}
    ~Keep() { value = saved; }
};

} // namespace

void ProgramCompiler::InterfaceGenerator::apply(Stage &current)
{
    input_prefix = prefix_of(current.previous);
    output_prefix = prefix_of(&current);
    // The built-in scope's variables are the last place find_declaration looks.
    const Stage *builtin = get_builtin_stage(current.type);
    builtins = builtin ? &builtin->content.variables : nullptr;
    generated.reserve(16);
    Visitor::apply(current);
    // A mark left over means the walks differ and the result may be wrong.
    if (marks && next_mark != marks->size())
        throw std::logic_error("InterfaceGenerator: the marks do not follow the walk");
    // When everything is requested, no list is needed; otherwise, new declarations that
    // declare_generated refused join the statements the resolver must visit.
    if (!changes.everything && !declare_generated(current))
        changes.statements.insert(generated.begin(), generated.end());
}

bool ProgramCompiler::InterfaceGenerator::declare_generated(Stage &current)
{
    // A function left to the resolver makes the resolver run over the stage, so the new
    // declarations go with it.
    if (functions_left)
        return false;
    for (VariableDeclaration *var: generated) {
        if (var->array_size) {
            Reads reads(nullptr);
            // An array size that reads a variable needs the resolver to bind that reference.
            var->array_size->visit(reads);
            if (reads.found)
                return false;
        }
    }
    const Stage *builtin = get_builtin_stage(current.type);
    for (VariableDeclaration *var: generated) {
        // The stage's own struct types come first, then the built-in stage's, mirroring how the
        // resolver would find them. The declaration then enters the top-level variable map.
        StructDeclaration *type = current.content.struct_types.lookup(var->type);
        if (!type && builtin)
            type = builtin->content.struct_types.lookup(var->type);
        if (type)
            var->type_declaration = type;
        set_entry(current.content.variables, var->name, var);
    }
    return true;
}

void ProgramCompiler::InterfaceGenerator::visit(Block &block)
{
    // The stage's content is the first Block walked, so it sees depth 1; function bodies and inner
    // blocks see 2 or more.
    Keep<unsigned> nesting(depth, depth + 1);
    scopes.push_back(&block);
    for (auto i = block.statements.begin(); i != block.statements.end();) {
        // Unmarked statements are skipped, but at the top level they are still classified, so
        // after_function and everything stay correct.
        if (!marked(**i)) {
            if (depth == 1) {
                Declared declared;
                (*i)->visit(declared);
                // A function gives FUNCTION; a variable or interface block gives VARIABLE;
                // anything else gives OTHER.
                top_kind = declared.function ? FUNCTION : declared.variable || declared.block ? VARIABLE : OTHER;
                note_statement(**i);
            }
            ++i;
            continue;
        }
        if (depth == 1)
            top_kind = OTHER;
        (*i)->visit(*this);
        if (depth == 1) {
            // Binding comes before note_statement, since a reference bound to a struct-typed
            // declaration sets changed.
            bind_references();
            note_statement(**i);
            if (!pending.empty()) {
                // The statement's own requests wait behind the new declarations.
                NodeList<Statement> queued;
                queued.swap(insert_nodes);
                const bool remove = std::exchange(remove_node, false);
                // pending is emptied before its declarations are visited, and the statement's
                // queue and remove flag are parked meanwhile. This keeps those visits from mixing
                // into them. Declarations go in in pending's name order, each ahead of the
                // statement.
                for (auto &[name, declaration]: std::exchange(pending, {})) {
                    block.statements.insert(i, declaration);
                    declaration->visit(*this);
                    note_declaration(*declaration);
                }
                insert_nodes.swap(queued);
                remove_node = remove;
            }
            // References in the new declarations are settled where these
            // are declared (declare_generated or the resolver).
            unbound.clear();
            // changed and unbound belong to one top-level statement only.
            changed = false;
        }
        apply_and_increment(block, i);
    }
    scopes.pop_back();
}

ProgramSyntax::VariableDeclaration *ProgramCompiler::InterfaceGenerator::find_declaration(const Word &name) const
{
    // Searched in order: pending declarations, declarations already inserted, the stage's
    // top-level variables, and then built-ins. So a pending "_vs_out_color" wins over a built-in
    // of the same name.
    if (auto i = pending.find(name); i != pending.end())
        return i->second.get();
    for (VariableDeclaration *var: generated) {
        if (var->name == name)
            return var;
    }
    if (VariableDeclaration *var = stage->content.variables.lookup(name))
        return var;
    return builtins ? builtins->lookup(name) : nullptr;
}

void ProgramCompiler::InterfaceGenerator::bind_references()
{
    // A struct type would bind member accesses anew: left to the resolver.
    for (VariableReference *var: unbound) {
        var->declaration = find_declaration(var->name);
        // A struct-typed binding leaves the statement to the resolver, which rebinds member
        // accesses.
        if (var->declaration && var->declaration->type_declaration)
            changed = true;
    }
    for (Assignment *assign: new_assignments) {
        // Every entry comes from insert_assignment, whose left side is always a VariableReference.
        VariableDeclaration *target = static_cast<VariableReference &>(*assign->left).declaration;
        assign->target_declaration = target;
        assign->self_referencing = false;
        if (target) {
            Reads reads(target);
            assign->right->visit(reads);
            // Set only when the right side reads the target itself, as in "x = x * 2".
            assign->self_referencing = reads.found;
        }
    }
    new_assignments.clear();
}

bool ProgramCompiler::InterfaceGenerator::local_name(const Word &name, std::size_t outer) const
{
    // Index 0 is the stage's content, so only function-level scopes below outer are searched. With
    // scopes {content, body, inner} and outer 3, body and inner are checked.
    for (std::size_t i = 1; i < outer; ++i) {
        if (scopes[i]->variables.contains(name))
            return true;
    }
    return false;
}

void ProgramCompiler::InterfaceGenerator::note_statement(Statement &statement)
{
    if (top_kind == FUNCTION) {
        after_function = true;
        // Each changed function is named for the resolver and counted, which stops
        // declare_generated from settling the declarations itself.
        if (changed) {
            changes.statements.insert(&statement);
            ++functions_left;
        }
    } else if (changed || (after_function && top_kind == VARIABLE)) {
        // A changed non-function statement, or any variable after a function, needs the whole
        // stage resolved again.
        changes.everything = true;
    }
}

void ProgramCompiler::InterfaceGenerator::note_declaration(VariableDeclaration &var)
{
    generated.push_back(&var);
    // Its own map holds it already; an input and an output of one name
    // would shadow one another.
    const auto &other = is_word(var.interface, "in") ? stage->out_variables : stage->in_variables;
    if (other.contains(var.name) || stage->content.variables.contains(var.name) ||
        (builtins && builtins->contains(var.name)))
        changes.everything = true;
}

void ProgramCompiler::InterfaceGenerator::visit(InterfaceBlock &iface)
{
    if (depth == 1)
        top_kind = VARIABLE;
    BlockModifier::visit(iface);
}

void ProgramCompiler::InterfaceGenerator::visit(Assignment &assign)
{
    {
        // A counter, not a flag, so the target of an assignment nested in a right side is still
        // counted.
        Keep<unsigned> left(left_side, left_side + 1);
        assign.left->visit(*this);
    }
    assign.right->visit(*this);
}

void ProgramCompiler::InterfaceGenerator::visit(Iteration &iter)
{
    {
        // The resolver sees the header inside the body's scope.
        Keep<bool> header(loop_header, true);
        // Pushing the body's Block mirrors the resolver, so local_name sees the body's map while
        // the header is walked.
        scopes.push_back(&iter.body);
        if (iter.init_statement)
            iter.init_statement->visit(*this);
        if (iter.condition)
            iter.condition->visit(*this);
        if (iter.loop_expression)
            iter.loop_expression->visit(*this);
        scopes.pop_back();
    }
    // The body is then walked as a Block, which pushes it again for its own statements.
    visit(iter.body);
}

void ProgramCompiler::InterfaceGenerator::visit(FunctionDeclaration &func)
{
    if (depth == 1)
        top_kind = FUNCTION;
    {
        // While set, parameter declarations are only walked, never recorded as inputs or outputs.
        Keep<bool> in_parameters(parameters, true);
        for (const RefPtr<VariableDeclaration> &parameter: func.parameters)
            parameter->visit(*this);
    }
    Keep<unsigned> in_body(function_depth, function_depth + 1);
    visit(func.body);
}

void ProgramCompiler::InterfaceGenerator::visit(VariableDeclaration &var)
{
    if (parameters) {
        BlockModifier::visit(var);
        return;
    }
    if (depth == 1)
        top_kind = VARIABLE;
    if (is_word(var.interface, "out")) {
        if (depth == 1) {
            // A top-level output only enters the out map; it keeps its place and name.
            set_entry(stage->out_variables, var.name, &var);
        } else if (function_depth > 0) {
            // The input prefix is stripped: in the geometry stage, a local "out vec4 _vs_out_tint"
            // becomes the output "tint".
            const Word name = change_prefix(var.name, std::string());
            if (VariableDeclaration *output = generate_interface(var, Word::fixed("out"), name)) {
                // The local statement is removed. Its initializer, if any, becomes an assignment
                // to the global output at the same source and line.
                remove_node = true;
                replace_local(var, *output);
                if (var.initializer) {
                    ExpressionStatement &assignment =
                        insert_assignment(name, NodePtr<Expression>(var.initializer));
                    assignment.source = var.source;
                    assignment.line = var.line;
                }
                return;
            }
        }
    } else if (is_word(var.interface, "in")) {
        set_entry(stage->in_variables, var.name, &var);
        if (var.linked_declaration) {
            // A declaration made by generate_interface already points at its model, so only the
            // back-link is set. Otherwise, a previous-stage output of the same name is linked both
            // ways.
            var.linked_declaration->linked_declaration = &var;
        } else if (stage->previous) {
            auto output = stage->previous->out_variables.find(var.name);
            if (output != stage->previous->out_variables.end()) {
                var.linked_declaration = output->second;
                output->second->linked_declaration = &var;
            }
        }
    }
    BlockModifier::visit(var);
}

void ProgramCompiler::InterfaceGenerator::visit(VariableReference &var)
{
    if (var.declaration) {
        // A reference already bound is only moved from a replaced local output to its global
        // declaration.
        if (VariableDeclaration *const *replaced = replaced_locals.find(var.declaration)) {
            // Only an assignment's target decides its target.
            if (left_side)
                changed = true;
            var.declaration = *replaced;
        }
        return;
    }
    generate_input(var);
    // Bound once the statement's new declarations are known. Where a local
    // of the name may be seen, or the reference decides an assignment's
    // target, the resolver binds it.
    if (left_side || loop_header || function_depth == 0 || local_name(var.name, scopes.size()))
        changed = true;
    else
        unbound.push_back(&var);
}

void ProgramCompiler::InterfaceGenerator::generate_input(VariableReference &var)
{
    // Without a previous stage there is nothing to link, and a pending name already has its input.
    if (!stage->previous || pending.contains(var.name))
        return;
    const auto &outputs = stage->previous->out_variables;
    auto output = outputs.find(var.name);
    if (output == outputs.end()) {
        // A name with the input prefix, built in a buffer the thread keeps.
        thread_local std::string prefixed;
        // In the geometry stage, a reference "color" finds the vertex output "_vs_out_color"
        // through input_prefix.
        output = outputs.find(prefixed.assign(input_prefix).append(var.name));
        // The kept buffer is released once it has grown past 4096 bytes.
        if (prefixed.capacity() > 4096)
            std::string().swap(prefixed);
    }
    if (output == outputs.end())
        return;
    VariableDeclaration &model = *output->second;
    generate_interface(model, Word::fixed("in"), model.name);
    // The reference takes the output's name, so "color" becomes "_vs_out_color", whether or not a
    // new input was made.
    var.name = model.name;
}

void ProgramCompiler::InterfaceGenerator::replace_local(VariableDeclaration &local, VariableDeclaration &output)
{
    // Its references go to the output when nothing else of its name can be
    // seen from them: the scope's map names it, so nothing follows it there.
    Block &scope = *scopes.back();
    auto entry = scope.variables.find(local.name);
    // Replacement needs every one of these: outside a loop header, no struct type, an unchanged
    // name, the scope's map pointing at this local, and no outer function scope naming it.
    bool alone = !loop_header && !local.type_declaration && output.name == local.name &&
                 entry != scope.variables.end() && entry->second == &local &&
                 !local_name(local.name, scopes.size() - 1);
    // An earlier statement in the same scope that declares the same name would also be visible, so
    // it rules out replacement.
    for (auto i = scope.statements.begin(); alone && i != scope.statements.end() && i->get() != &local; ++i) {
        Declared declared;
        (*i)->visit(declared);
        alone = !declared.variable || declared.variable->name != local.name;
    }
    if (!alone) {
        changed = true;
        return;
    }
    replaced_locals[&local] = &output;
    // Removed from the scope's map so that later lookups there no longer find the local.
    scope.variables.erase(entry);
}

void ProgramCompiler::InterfaceGenerator::visit(Passthrough &pass)
{
    CachedVector<VariableDeclaration *> inputs;
    inputs.reserve(stage->in_variables.size() + pending.size() +
                   (stage->previous ? stage->previous->out_variables.size() : 0));
    // Inputs come from the stage's in map, from pending "in" declarations, and from previous-stage
    // outputs not yet linked to any of those.
    for (const auto &[name, input]: stage->in_variables)
        inputs.push_back(input);
    for (const auto &[name, declaration]: pending) {
        if (is_word(declaration->interface, "in"))
            inputs.push_back(declaration.get());
    }
    if (stage->previous) {
        for (const auto &[name, output]: stage->previous->out_variables) {
            bool fed = false;
            for (const VariableDeclaration *input: inputs)
                fed = fed || input->linked_declaration == output;
            // The output stands for the new input of its name.
            if (!fed && generate_interface(*output, Word::fixed("in"), output->name))
                inputs.push_back(output);
        }
    }

    // Without a vertex index there is no gl_in element to copy from.
    if (stage->type == GEOMETRY && pass.subscript) {
        NodePtr<MemberAccess> position = make_node<MemberAccess>();
        position->left = element(pass, "gl_in");
        position->member = "gl_Position";
        insert_assignment("gl_Position", std::move(position));
    }

    for (VariableDeclaration *input: inputs) {
        // In the vertex stage, input "position" gives output "_vs_out_position". In the geometry
        // stage, "_vs_out_color" gives "_gs_out_color".
        const Word name = change_prefix(input->name, output_prefix);
        generate_interface(*input, Word::fixed("out"), name);
        insert_assignment(name, element(pass, input->name));
    }
    // The passthrough statement itself is removed; only its assignments and declarations remain.
    remove_node = true;
}

Word ProgramCompiler::InterfaceGenerator::change_prefix(Word name, const std::string &prefix) const
{
    // For "_vs_out_color" with input prefix "_vs_out_" and prefix "_gs_out_", 8 characters are
    // skipped, giving "_gs_out_color".
    const std::size_t skip = !input_prefix.empty() && name.str().starts_with(input_prefix) ? input_prefix.size() : 0;
    // The same text: no interning.
    if (!skip && prefix.empty())
        return name;
    std::string changed;
    changed.reserve(prefix.size() + name.size() - skip);
    changed.append(prefix).append(name, skip);
    return changed;
}

ProgramSyntax::VariableDeclaration *ProgramCompiler::InterfaceGenerator::generate_interface(
    VariableDeclaration &model, Word interface, Word name)
{
    const auto &existing = is_word(interface, "in") ? stage->in_variables : stage->out_variables;
    // A name already in the matching stage map, or already pending, gives null, and nothing is
    // made.
    if (existing.contains(name))
        return nullptr;
    if (pending.contains(name))
        return nullptr;

    NodePtr<VariableDeclaration> var = make_node<VariableDeclaration>();
    var->interpolation = model.interpolation;
    var->sampling = model.sampling;
    var->interface = interface;
    var->type = model.type;
    var->type_declaration = model.type_declaration;
    var->name = name;
    var->array = model.array;
    // Every geometry input is an array of vertices; an output is one only
    // when it copies an array output of the previous stage.
    if (stage->type == GEOMETRY && !(model.array && !is_word(model.interface, "in")))
        var->array = is_word(interface, "in");
    if (var->array)
        var->array_size = model.array_size;
    if (is_word(interface, "in"))
        var->linked_declaration = &model;
    VariableDeclaration &made = *var;
    // The pending map owns the node, so the returned pointer stays valid after the move.
    pending.emplace(made.name, std::move(var));
    return &made;
}

ExpressionStatement &ProgramCompiler::InterfaceGenerator::insert_assignment(Word name,
                                                                           NodePtr<Expression> &&value)
{
    NodePtr<Assignment> assignment = make_node<Assignment>();
    NodePtr<VariableReference> target = make_node<VariableReference>();
    target->name = name;
    assignment->left = std::move(target);
    assignment->oper = Word::fixed("=");
    assignment->right = std::move(value);
    Assignment &made = *assignment;
    NodePtr<ExpressionStatement> statement = make_node<ExpressionStatement>();
    statement->expression = std::move(assignment);
    // Its references may be implicit inputs too. Its target is bound with
    // the others, and the assignment then.
    made.left->visit(*this);
    made.right->visit(*this);
    new_assignments.push_back(&made);
    insert_nodes.push_back(statement);
    return *statement;
}

} // namespace Orv::GL
