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

    UnusedVariableLocator variables;
    variables.apply(stage);
    UnusedFunctionLocator functions;
    functions.apply(stage);
    NodeSet unused = variables.get_result();
    unused.insert(functions.get_result().begin(), functions.get_result().end());
    // What goes can leave more unused: both look again as if it were gone,
    // until they find nothing more, so that one removal takes it all.
    for (NodeSet more; !unused.empty(); more.clear()) {
        variables.assume_removed(unused, more);
        functions.assume_removed(unused, more);
        if (more.empty())
            break;
        unused.insert(more.begin(), more.end());
    }
    if (unused.empty())
        return false;
    apply<NodeRemover>(stage, std::move(unused));
    return true;
}

} // namespace Orv::GL
