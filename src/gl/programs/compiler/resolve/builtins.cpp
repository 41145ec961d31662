/*
 * Builds, once, a module of the built-in declarations for each stage type by parsing a fixed
 * source. The parsed stages are copied into a new module, and each copy is linked to the copy
 * before it. Every stage is then resolved on its own, and each of its variables becomes its own
 * linked declaration. get_builtins_module keeps the result for the whole run, and
 * get_builtin_stage looks a stage up by type.
 */
#include "gl/programs/compiler/parse/program_parser.h"
#include "gl/programs/compiler/resolve/variable_resolver.h"

#include <memory>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

const char builtins_text[] = "#pragma ORV stage(vertex)\n"
                             "out gl_PerVertex {\n"
                             "  vec4 gl_Position;\n"
                             "  float gl_PointSize;\n"
                             "  float gl_ClipDistance[];\n"
                             "};\n"
                             "#pragma ORV stage(geometry)\n"
                             "in gl_PerVertex {\n"
                             "  vec4 gl_Position;\n"
                             "  float gl_PointSize;\n"
                             "  float gl_ClipDistance[];\n"
                             "} gl_in[];\n"
                             "in int gl_PrimitiveIDIn;\n"
                             "out gl_PerVertex {\n"
                             "  vec4 gl_Position;\n"
                             "  float gl_PointSize;\n"
                             "  float gl_ClipDistance[];\n"
                             "};\n"
                             "out int gl_PrimitiveID;\n"
                             "out int gl_Layer;\n";

Module *make_builtins()
{
    auto module = std::make_unique<Module>();
    {
        ProgramParser parser;
        const Module &parsed = *parser.parse(builtins_text, "<builtin>", 0);
        module->shared = parsed.shared;
        Stage *previous = nullptr;
        for (const Stage &stage: parsed.stages) {
            module->stages.push_back(stage);
            // The parser's stages go with it.
            module->stages.back().previous = previous;
            previous = &module->stages.back();
        }
    }

    // Each stage gets a fresh resolver, so no names carry over from one stage to the next.
    for (Stage &stage: module->stages) {
        ProgramCompiler::VariableResolver resolver;
        resolver.visit(stage.content);
        // A built-in has no declaration in an earlier stage to link to, so it links to itself.
        for (const auto &[name, var]: stage.content.variables)
            var->linked_declaration = var;
    }
    // Ownership passes to the RefPtr in get_builtins_module.
    return module.release();
}

} // namespace

Module &ProgramCompiler::get_builtins_module()
{
    // A function-local static is initialised on the first call, and C++ makes that initialisation
    // thread-safe. The module then lives until program exit.
    static const RefPtr<Module> module(make_builtins());
    return *module;
}

Stage *ProgramCompiler::get_builtin_stage(StageType type)
{
    for (Stage &stage: get_builtins_module().stages) {
        if (stage.type == type)
            return &stage;
    }
    // nullptr for a type that has no section in builtins_text.
    return nullptr;
}

} // namespace Orv::GL
