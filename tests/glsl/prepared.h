#pragma once
// The compiler's preparation of stages, run over texts without the
// pipeline, and finders for the nodes of a prepared stage:
//
//   Prepared prepared({module_text, source_text});
//   Stage &fragment = prepared.stage(FRAGMENT);
//   FunctionCall *call = named<FunctionCall>(fragment, "f").at(0);
//
// Each text is parsed as its own source (index 1, 2, ... in order, named
// "s1.glsl", ...), so give an imported module's text before the text that
// imports it; imports are not followed. Each section is appended to the
// module's stage of its type (the shared section to the shared stage), with
// a DeclarationCombiner over that stage after each append. Then every
// stage gets clones of the shared statements in front of its own and the
// passes, in order, and is printed by the Formatter. The parsers are gone
// by then: the module shares their statements.

#include "gl/programs/compiler/syntax/node_gatherer.h"
#include "gl/programs/compiler/syntax/syntax.h"
#include "support/glslang.h"

#include <functional>
#include <string>
#include <vector>

namespace GlslTest {

using namespace Orv::GL::ProgramSyntax;

using Pass = std::function<void(Stage &)>;

// One run of a pass over a stage, as a fresh object.
void reorder_declarations(Stage &stage);
void resolve_functions(Stage &stage);
void resolve_variables(Stage &stage);

// DeclarationReorderer, FunctionResolver, VariableResolver, VariableResolver,
// DeclarationReorderer, FunctionResolver: the pipeline's resolution passes,
// with nothing yet between the two VariableResolver runs.
std::vector<Pass> resolution_passes();

class Prepared {
public:
    explicit Prepared(const std::vector<std::string> &texts,
                      const std::vector<Pass> &passes = resolution_passes());
    // Nothing appended yet: append parsed modules, then prepare.
    Prepared() = default;

    // Appends the sections of one parsed module.
    void append(Module &parsed);
    // Prepares every stage but the shared one.
    void prepare(const std::vector<Pass> &passes = resolution_passes());

    // The module's stage of that type; throws when it has none.
    Stage &stage(StageType type);
    // That stage as GLSL for the desktop API.
    std::string print(StageType type);
    // The same without its "#line" directives, each line ended.
    std::string code(StageType type);
    // Every stage as the validator's input.
    std::vector<Orv::Testing::GlslText> texts();

    Module module;

private:
    void prepare_stage(Stage &stage, const std::vector<Pass> &passes);
};

// Every node of class T in the stage, in visiting order.
template<class T>
std::vector<T *> all(Stage &stage)
{
    return Orv::GL::ProgramCompiler::apply<Orv::GL::ProgramCompiler::NodeGatherer<T>>(stage);
}

inline const std::string &name_of(const VariableReference &node) { return node.name; }
inline const std::string &name_of(const MemberAccess &node) { return node.member; }
inline const std::string &name_of(const FunctionCall &node) { return node.name; }
inline const std::string &name_of(const VariableDeclaration &node) { return node.name; }
inline const std::string &name_of(const FunctionDeclaration &node) { return node.name; }
inline const std::string &name_of(const StructDeclaration &node) { return node.name; }
inline const std::string &name_of(const InterfaceBlock &node) { return node.name; }

// The nodes of class T with that name (member, for a MemberAccess), in
// visiting order.
template<class T>
std::vector<T *> named(Stage &stage, const std::string &name)
{
    std::vector<T *> found;
    for (T *node: all<T>(stage)) {
        if (name_of(*node) == name)
            found.push_back(node);
    }
    return found;
}

// What the nodes of class T with that name are bound to (their
// declaration), in visiting order.
template<class T>
auto bindings(Stage &stage, const std::string &name)
{
    std::vector<decltype(T::declaration)> bound;
    for (T *node: named<T>(stage, name))
        bound.push_back(node->declaration);
    return bound;
}

// The names of the stage's global statements in order ("#" for one that
// has none).
std::vector<std::string> global_names(Stage &stage);

} // namespace GlslTest
