/*
 * Builds one test Module from several GLSL texts without the compiler's pipeline, then runs chosen
 * passes on each stage. Each text is parsed by its own parser into a Module. Its shared section
 * and its typed sections are merged into `module`, whose stage list stays sorted by type, with
 * each `previous` link rewired on every insertion. `prepare` must come after all appends: it puts
 * clones of the accumulated shared statements in front of every stage's own and then runs the
 * passes, so the finders and printers only see the final trees.
 */
#include "prepared.h"

#include "printed.h"
#include "strings/string_utils.h"

#include "gl/programs/compiler/parse/program_parser.h"
#include "gl/programs/compiler/resolve/declaration_combiner.h"
#include "gl/programs/compiler/resolve/declaration_reorderer.h"
#include "gl/programs/compiler/resolve/function_resolver.h"
#include "gl/programs/compiler/resolve/variable_resolver.h"

#include <stdexcept>

namespace GlslTest {

using Orv::GL::ProgramCompiler;

void reorder_declarations(Stage &stage)
{
    ProgramCompiler::apply<ProgramCompiler::DeclarationReorderer>(stage);
}

void resolve_functions(Stage &stage)
{
    ProgramCompiler::apply<ProgramCompiler::FunctionResolver>(stage);
}

void resolve_variables(Stage &stage)
{
    ProgramCompiler::apply<ProgramCompiler::VariableResolver>(stage);
}

std::vector<Pass> resolution_passes()
{
    return {reorder_declarations, resolve_functions,    resolve_variables,
            resolve_variables,    reorder_declarations, resolve_functions};
}

Prepared::Prepared(const std::vector<std::string> &texts, const std::vector<Pass> &passes)
{
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Orv::GL::ProgramParser parser;
        // Source indices start at 1 and the same number goes into the file name, so texts[1] is
        // parsed as "s2.glsl" with index 2.
        const int index = static_cast<int>(i + 1);
        // Texts are appended in order, so the declarations of earlier texts are already in the
        // module when a later text's are combined with them.
        append(*parser.parse(texts[i], "s" + std::to_string(index) + ".glsl", index));
    }
    // The passes run only once every text is appended, so each stage sees the shared statements of
    // all texts, not just those read so far.
    prepare(passes);
}

namespace {

void append_stage(Stage &target, Stage &section)
{
    // Only the first section that carries a version sets it; a later section's version never
    // overrides one already held.
    if (target.required_version.is_none())
        target.required_version = section.required_version;
    // The RefPtrs are copied, so target and section point at the same nodes rather than at copies.
    for (const Orv::RefPtr<Statement> &statement: section.content.statements)
        target.content.statements.push_back(statement);
    // The combiner runs over the whole target after each append, so this section's declarations
    // are merged with those already there from earlier texts.
    ProgramCompiler::DeclarationCombiner combiner;
    combiner.set_stage(&target);
    combiner.visit(target.content);
}

} // namespace

void Prepared::append(Module &parsed)
{
    append_stage(module.shared, parsed.shared);
    for (Stage &section: parsed.stages) {
        // Scans for the first stage whose type is not below the section's, which keeps
        // module.stages sorted by type; with VERTEX and FRAGMENT present, a GEOMETRY section stops
        // at FRAGMENT and is inserted before it.
        auto i = module.stages.begin();
        while (i != module.stages.end() && i->type < section.type)
            ++i;
        if (i == module.stages.end() || i->type != section.type) {
            i = module.stages.emplace(i, section.type);
            // The new stage links to the one before it and the one after is relinked to it;
            // inserting GEOMETRY between VERTEX and FRAGMENT gives GEOMETRY.previous = VERTEX and
            // FRAGMENT.previous = GEOMETRY.
            i->previous = i == module.stages.begin() ? nullptr : &*std::prev(i);
            if (auto next = std::next(i); next != module.stages.end())
                next->previous = &*i;
        }
        // Reached both for a newly inserted stage and for an existing stage of the same type,
        // which the scan stopped on.
        append_stage(*i, section);
    }
}

void Prepared::prepare(const std::vector<Pass> &passes)
{
    for (Stage &stage: module.stages)
        prepare_stage(stage, passes);
}

void Prepared::prepare_stage(Stage &stage, const std::vector<Pass> &passes)
{
    // A stage without a version of its own takes the shared one.
    if (stage.required_version.is_none())
        stage.required_version = module.shared.required_version;
    NodeList<Statement> &statements = stage.content.statements;
    // Taken before inserting, this points at the stage's first own statement. Inserting every
    // clone before it keeps the shared statements in their order, ahead of the stage's. On an
    // empty stage it is the end, and the clones are simply appended.
    const auto own = statements.begin();
    for (const Orv::RefPtr<Statement> &statement: module.shared.content.statements)
        statements.insert(own, Orv::RefPtr<Statement>(statement->clone()));
    for (const Pass &pass: passes)
        pass(stage);
}

Stage &Prepared::stage(StageType type)
{
    for (Stage &stage: module.stages) {
        if (stage.type == type)
            return stage;
    }
    throw std::logic_error("no such stage");
}

std::string Prepared::print(StageType type)
{
    return GlslTest::print(stage(type));
}

std::string Prepared::code(StageType type)
{
    std::string code;
    // compare(0, 6, ...) on a line shorter than six characters compares the whole line, which
    // differs, so such lines are kept. Every kept line gets a newline, including the last, which
    // print returns without one.
    for (const std::string &line: Orv::split(print(type), '\n')) {
        if (line.compare(0, 6, "#line ") != 0)
            code += line + "\n";
    }
    return code;
}

std::vector<Orv::Testing::GlslText> Prepared::texts()
{
    std::vector<Orv::Testing::GlslText> all;
    for (Stage &stage: module.stages)
        all.push_back(glsl_text(stage.type, GlslTest::print(stage)));
    return all;
}

std::vector<std::string> global_names(Stage &stage)
{
    std::vector<std::string> names;
    for (const Orv::RefPtr<Statement> &statement: stage.content.statements) {
        Statement *node = statement.get();
        if (auto *var = dynamic_cast<VariableDeclaration *>(node))
            names.push_back(var->name);
        else if (auto *func = dynamic_cast<FunctionDeclaration *>(node))
            names.push_back(func->name + (func->definition == func ? "{}" : "()"));
        else if (auto *strct = dynamic_cast<StructDeclaration *>(node))
            names.push_back("struct " + strct->name);
        else if (auto *iface = dynamic_cast<InterfaceBlock *>(node))
            names.push_back("block " + iface->name);
        else
            names.push_back("#");
    }
    return names;
}

} // namespace GlslTest
