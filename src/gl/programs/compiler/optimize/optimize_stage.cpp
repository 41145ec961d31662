#include "gl/programs/compiler/optimize/constant_condition_eliminator.h"
#include "gl/programs/compiler/optimize/function_inliner.h"
#include "gl/programs/compiler/optimize/unused_function_locator.h"
#include "gl/programs/compiler/optimize/unused_variable_locator.h"
#include "gl/programs/compiler/syntax/node_remover.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// Looks for a conditional or a loop: without one there is nothing to fold.
class BranchFinder: public NodeVisitor {
public:
    void visit(Block &block) override
    {
        for (auto i = block.statements.begin(); !found && i != block.statements.end(); ++i)
            (*i)->visit(*this);
    }
    void visit(FunctionDeclaration &func) override { visit(func.body); }
    void visit(Conditional &) override { found = true; }
    void visit(Iteration &) override { found = true; }

    bool found = false;
};

bool has_branches(Stage &stage)
{
    BranchFinder finder;
    finder.visit(stage.content);
    return finder.found;
}

// The unused locators, kept from round to round, stage to stage and
// compile to compile for their buffers: growing them anew for each compile
// costs the C library's heap, which the driver shares, dozens of calls.
struct Locators {
    ProgramCompiler::UnusedVariableLocator variables;
    ProgramCompiler::UnusedFunctionLocator functions;
    PointerSet<Node> unused;
    std::vector<Node *> added;

    std::size_t buffer_bytes() const
    {
        return variables.buffer_bytes() + functions.buffer_bytes() + unused.buffer_bytes() +
               added.capacity() * sizeof(Node *);
    }
};

// Takes the thread's kept locators, or fresh ones while those are taken (a
// compile within a compile), and keeps them again unless they have grown
// far past what usual stages need.
class KeptLocators {
public:
    KeptLocators(): locators(kept ? std::move(kept) : std::make_unique<Locators>()) {}
    KeptLocators(const KeptLocators &) = delete;
    KeptLocators &operator=(const KeptLocators &) = delete;
    ~KeptLocators()
    {
        if (locators->buffer_bytes() <= max_kept_bytes)
            kept = std::move(locators);
    }

    Locators &operator*() const { return *locators; }

private:
    // Some six times what the engine's programs leave (about 45 kB).
    static constexpr std::size_t max_kept_bytes = std::size_t(256) << 10;

    static inline thread_local std::unique_ptr<Locators> kept;

    std::unique_ptr<Locators> locators;
};

// One round; settled: the last round's removal left nothing that the
// unused locators would find.
bool optimize_round(Stage &stage, bool settled, Locators &locators)
{
    using Compiler = ProgramCompiler;
    if (has_branches(stage)) {
        Compiler::ConstantConditionEliminator eliminator;
        eliminator.set_stage(&stage);
        eliminator.visit(stage.content);
        settled = settled && !eliminator.folded();
    }
    const Compiler::InlineableFunctionLocator::Result inlineable =
        Compiler::apply<Compiler::InlineableFunctionLocator>(stage);
    if (Compiler::FunctionInliner::inlines_any(inlineable.functions))
        Compiler::apply<Compiler::FunctionInliner>(stage, inlineable);
    else if (settled) // nothing folded, nothing to inline: still settled
        return false;

    // Both record in one walk. The variables find first as if the
    // uncalled functions were gone: their records, mostly unused library
    // code, are then never replayed.
    Compiler::UnusedVariableLocator &variables = locators.variables;
    Compiler::UnusedFunctionLocator &functions = locators.functions;
    variables.reset();
    functions.reset();
    functions.follow(variables);
    variables.defer_find();
    variables.apply(stage);
    // An inlined call leaves its function uncalled. So when neither pass
    // changed a settled stage, the variables need no second look either.
    if (settled && functions.get_result().empty())
        return false;
    variables.assume_removed(functions.get_result());
    // What goes can leave more unused: both look again as if it were gone,
    // until they find nothing more, so that one removal takes it all.
    PointerSet<Node> &unused = locators.unused;
    unused.clear();
    unused.reserve(2 * (variables.get_result().size() + functions.get_result().size()));
    std::vector<Node *> &added = locators.added;
    added.clear();
    auto take = [&unused, &added](const std::vector<Node *> &found) {
        for (Node *node: found)
            if (unused.add(node))
                added.push_back(node);
    };
    take(variables.get_result());
    take(functions.get_result());
    // The functions look first: the variables' costlier look then sees
    // what they found too.
    while (!added.empty()) {
        const std::size_t seen = added.size();
        functions.assume_removed(added);
        take(functions.get_result());
        variables.assume_removed(added);
        // The functions have yet to see what they found now.
        added.erase(added.begin(), added.begin() + static_cast<std::ptrdiff_t>(seen));
        take(variables.get_result());
    }
    if (unused.empty())
        return false;
    Compiler::NodeRemover remover(std::move(unused));
    remover.apply(stage);
    unused = remover.release();
    return true;
}

} // namespace

bool ProgramCompiler::optimize_stage(Stage &stage)
{
    const KeptLocators locators;
    return optimize_round(stage, false, *locators);
}

void ProgramCompiler::optimize_stages(std::list<Stage> &stages)
{
    // What a stage may drop depends on the inputs of the stage after it
    // and not the other way round.
    const KeptLocators kept;
    Locators &locators = *kept;
    for (auto i = stages.rbegin(); i != stages.rend(); ++i)
        for (bool settled = false; optimize_round(*i, settled, locators);)
            settled = true;
}

} // namespace Orv::GL
