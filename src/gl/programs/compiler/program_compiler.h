#pragma once
// The shading-language compiler and the passes it runs over each stage.
//
// Every pass is a class nested here, declared below and defined in a header
// of its own: a Visitor (or a BlockModifier, which may replace statements)
// made for one run over one stage and then discarded. What a pass leaves
// behind is what it wrote into the tree, plus, for passes that gather
// something, the value of their get_result().

#include "gl/programs/compiler/syntax.h"

#include <set>
#include <utility>

namespace Orv::GL {

class ProgramCompiler {
public:
    // Nodes keyed by address, as the passes that find removable nodes
    // produce them.
    using NodeSet = std::set<ProgramSyntax::Node *>;

    class Visitor;
    class BlockModifier;
    class NodeRemover;
    class Formatter;
    template<class T>
    class NodeGatherer;
    class DeclarationCombiner;
    class DeclarationReorderer;
    class FunctionResolver;
    class VariableResolver;
    class Target;
    class InterfaceGenerator;
    class LegacyConverter;
    class PrecisionRemover;
    class DefaultPrecisionGenerator;
    class ExpressionEvaluator;
    class ConstantConditionEliminator;
    class InlineableFunctionLocator;
    class FunctionInliner;
    class UnusedVariableLocator;
    class UnusedFunctionLocator;

    // The declarations GLSL makes itself (gl_PerVertex of the vertex and
    // geometry stages), parsed and resolved once per process on first use.
    // Their members are linked to themselves, so that outputs written only
    // through them count as used. Never printed; nothing may change it.
    static ProgramSyntax::Module &get_builtins_module();
    // The built-in stage of that type, or null (there is no fragment one).
    static ProgramSyntax::Stage *get_builtin_stage(ProgramSyntax::StageType type);

    // One round of optimisation over a prepared stage: folds constant
    // conditions, inlines what can be inlined and removes what is unused.
    // True when something was removed, which may leave more to remove here
    // and in the stages before this one.
    static bool optimize_stage(ProgramSyntax::Stage &stage);

    // Settles the stage's precision qualifiers for the target's API: a
    // DefaultPrecisionGenerator for OpenGL ES, a PrecisionRemover otherwise.
    static void finalize_precision(ProgramSyntax::Stage &stage, const Target &target);

    // Runs one pass over one stage: constructs Pass from the arguments,
    // calls its apply(stage) and returns its get_result(), or nothing when
    // it has none. Include the pass's header at the call site.
    template<class Pass, class... Arguments>
    static auto apply(ProgramSyntax::Stage &stage, Arguments &&...arguments)
    {
        Pass pass(std::forward<Arguments>(arguments)...);
        pass.apply(stage);
        if constexpr (requires { pass.get_result(); })
            return pass.get_result();
    }
};

} // namespace Orv::GL
