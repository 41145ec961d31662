#include "gl/programs/compiler/constant_condition_eliminator.h"
#include "gl/programs/compiler/function_inliner.h"
#include "gl/programs/compiler/node_remover.h"
#include "gl/programs/compiler/unused_function_locator.h"
#include "gl/programs/compiler/unused_variable_locator.h"

#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

bool ProgramCompiler::optimize_stage(Stage &stage)
{
    {
        ConstantConditionEliminator eliminator;
        eliminator.set_stage(&stage);
        eliminator.visit(stage.content);
    }
    apply<FunctionInliner>(stage, apply<InlineableFunctionLocator>(stage));

    NodeSet unused = apply<UnusedVariableLocator>(stage);
    const NodeSet &unused_functions = apply<UnusedFunctionLocator>(stage);
    unused.insert(unused_functions.begin(), unused_functions.end());
    if (unused.empty())
        return false;
    apply<NodeRemover>(stage, std::move(unused));
    return true;
}

} // namespace Orv::GL
