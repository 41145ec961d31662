#pragma once
// The shading-language compiler and the passes it runs over each stage.
//
// compile parses a source and the modules it imports, gathers their
// statements stage by stage into one module of its own (an imported
// module's statements first, each module once), then prepares, optimises
// and finalises every stage for the target. The main source's and each
// imported module's statements are cloned from a tree kept for their text;
// the shared stage's statements are cloned once into each stage but the
// last, which takes them. Source index 1 is the main source, 2 and up
// the imported modules in the order first met, 0 text made by the compiler.
//
// Imports name a module; its text is "<name>.glsl", opened through the
// collection given to compile, else from get_builtin_source().
//
// Errors: the parser's std::runtime_error ("name:line: message") from any
// source; std::runtime_error "module NAME not found"; the legacy
// conversion's Orv::GL::unsupported_extension. The module then stays as far
// as it was filled. Names that do not resolve are no error: the driver's
// compiler reports them.
//
// Every pass is a class nested here, declared below and defined in a header
// of its own: a Visitor (or a BlockModifier, which may replace statements)
// made for one run over one stage and then discarded. What a pass leaves
// behind is what it wrote into the tree, plus, for passes that gather
// something, the value of their get_result().
//
// Single-threaded; a compiler serves one program.

#include "gl/programs/compiler/syntax/syntax.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Orv::IO {
class Base;
} // namespace Orv::IO

namespace Orv::DataFile {
class BuiltinSource;
class Collection;
} // namespace Orv::DataFile

namespace Orv::GL {

class Program;

class ProgramCompiler {
public:
    // Nodes keyed by address, as the passes that find removable nodes
    // produce them.
    using NodeSet = ProgramSyntax::CachedSet<ProgramSyntax::Node *>;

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

    // Compiles for the driver's target: asks the current context.
    ProgramCompiler();
    // Compiles for a given target; without a driver target no context is
    // needed.
    explicit ProgramCompiler(const Target &target);
    ~ProgramCompiler();
    ProgramCompiler(const ProgramCompiler &) = delete;
    ProgramCompiler &operator=(const ProgramCompiler &) = delete;

    // Whether compile runs the optimisation loop (the default). Without it
    // the stages keep everything the sources declare.
    void set_optimize(bool optimize) { optimizing = optimize; }

    // Each replaces the module of an earlier compile and starts the source
    // names afresh. Imports come from the collection when one is given,
    // else from get_builtin_source().
    void compile(const std::string &source, const std::string &source_name);
    void compile(IO::Base &io, DataFile::Collection *resources, const std::string &source_name);
    void compile(IO::Base &io, const std::string &source_name);

    // Prints every stage, compiles it into a shader owned by the program,
    // attaches it and binds the locations the stage records (fragment
    // outputs only with GL_EXT_gpu_shader4); does not link. Defined with
    // Program, in the programs library: invalid_operation
    // "ProgramCompiler::add_shaders" before compile; a compile_error whose
    // lines name the sources (name_error_sources). Shaders attached before
    // a failing one stay; the failing one is deleted.
    void add_shaders(Program &program);

    const Target &get_target() const { return *target; }
    // Null before the first compile.
    ProgramSyntax::Module *get_module() const { return module.get(); }
    // Entry i is the name of source index i + 1.
    const std::vector<std::string> &get_source_names() const { return source_names; }

    // The process-wide source of built-in modules: the GL resources' built-in
    // source, with the engine's shader modules. Imports without a collection
    // open their text here.
    static DataFile::BuiltinSource &get_builtin_source();

    // The declarations GLSL 1.50 makes itself in the vertex and geometry
    // stages (gl_PerVertex; gl_PrimitiveIDIn, gl_PrimitiveID and gl_Layer),
    // parsed and resolved once per process on first use. Their variables
    // are linked to themselves, so that outputs written only through them
    // count as used. Never printed; nothing may change it.
    static ProgramSyntax::Module &get_builtins_module();
    // The built-in stage of that type, or null (there is no fragment one).
    static ProgramSyntax::Stage *get_builtin_stage(ProgramSyntax::StageType type);

    // One round of optimisation over a prepared stage: folds constant
    // conditions, inlines what can be inlined and removes what is unused,
    // with all that only unused code uses. True when something was
    // removed, which may leave more to fold, inline and remove here and in
    // the stages before this one.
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
        if constexpr (requires { pass.get_result(); }) {
            // The pass ends here: its result moves out instead of copying.
            using Result = std::remove_cvref_t<decltype(pass.get_result())>;
            return Result(std::move(const_cast<Result &>(pass.get_result())));
        }
    }

private:
    // What a compile makes for its life comes from the thread's BlockCache,
    // not the C library's heap.
    struct CachedDelete {
        template<class T>
        void operator()(T *object) const noexcept
        {
            object->~T();
            BlockCache::release(object, sizeof(T));
        }
    };
    template<class T>
    using CachedPtr = std::unique_ptr<T, CachedDelete>;
    template<class T, class... Arguments>
    static CachedPtr<T> make_cached(Arguments &&...arguments);

    void begin(DataFile::Collection *collection, const std::string &source_name);
    // Parses the main source, or copies its tree when the text was parsed
    // before, and appends it.
    void append_main(std::string_view text, const std::string &source_name);
    // Gathers a parsed module: its imports first, then its sections.
    void append_module(ProgramSyntax::Module &parsed);
    void import_module(const std::string &name);
    // Moves the section's statements to the end of the module's stage of
    // its type and combines them with that stage's earlier statements.
    void append_stage(ProgramSyntax::Stage &stage);
    void process_stages();
    void prepare_stage(ProgramSyntax::Stage &stage);
    void finalize_stage(ProgramSyntax::Stage &stage);
    // From the last stage back, optimises each until a round removes
    // nothing, with one set of the locators' buffers for all.
    static void optimize_stages(std::list<ProgramSyntax::Stage> &stages);

    DataFile::Collection *resources = nullptr;
    // The built-in source once an import without a collection asked for it.
    DataFile::BuiltinSource *builtin_source = nullptr;
    CachedPtr<ProgramSyntax::Module> module;
    std::vector<std::string> source_names;
    CachedPtr<Target> target;
    bool optimizing = true;
    // One per stage type while sources are appended, so that each append
    // combines only the statements it adds.
    CachedPtr<DeclarationCombiner> combiners[ProgramSyntax::FRAGMENT + 1];
};

} // namespace Orv::GL
