#include "gl/programs/compiler/program_compiler.h"

#include "datafile/builtin_source.h"
#include "datafile/collection.h"
#include "gl/programs/compiler/interface/interface_generator.h"
#include "gl/programs/compiler/interface/legacy_converter.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/parse/program_parser.h"
#include "gl/programs/compiler/resolve/declaration_combiner.h"
#include "gl/programs/compiler/resolve/declaration_reorderer.h"
#include "gl/programs/compiler/resolve/function_resolver.h"
#include "gl/programs/compiler/resolve/variable_resolver.h"
#include "gl/resources.h"
#include "io/memory.h"
#include "io/seekable.h"
#include "strings/format.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// Programs import the same few modules again and again, and parsing is
// most of a compile; a text parses to the same tree at the same source
// index, so the trees are kept and copied out.
class ParsedModules {
public:
    // Clones the module's statements into to. A fixed text is one whose
    // bytes never change at its address (the built-in source's, read in
    // place): met again there, it is not compared. Comparing reads two
    // copies of a module text that a driver's compile has evicted.
    // Stages come from spare first.
    void copy(const std::string &name, int index, std::string_view text, bool fixed, Module &to,
              std::list<Stage> &spare)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        const std::pair<std::string_view, int> key(name, index);
        auto found = entries.find(key);
        if (found == entries.end() ||
            !((fixed && found->second.fixed == text.data() && found->second.text.size() == text.size()) ||
              found->second.text == text)) {
            // A failed parse throws before anything is kept.
            ProgramParser parser;
            std::string kept(text);
            const Module &parsed = *parser.parse(kept, name, index);
            if (found != entries.end())
                entries.erase(found);
            if (entries.size() >= max_entries)
                entries.clear();
            found = entries.try_emplace(std::pair<std::string, int>(name, index), std::move(kept), parsed).first;
        }
        found->second.fixed = fixed ? text.data() : nullptr;
        copy_module(found->second.tree, to, &spare);
    }

    // The same for a main source, found by its text alone: its name is
    // only in the parser's messages, and a text kept here parsed without
    // one.
    void copy_main(std::string_view text, const std::string &name, Module &to, std::list<Stage> &spare)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto found = mains.find(text);
        if (found == mains.end()) {
            ProgramParser parser;
            std::string kept(text);
            const Module &parsed = *parser.parse(kept, name, 1);
            if (mains.size() >= max_entries)
                mains.clear();
            found = mains.try_emplace(std::string(text), std::string(), parsed).first;
        }
        copy_module(found->second.tree, to, &spare);
    }

private:
    // The parser's tree copied into an arena in the order copy_module reads
    // it: its nodes then share cache lines, which a copy after the driver's
    // compile, with the caches cold, reads far fewer of.
    struct Entry {
        Entry(std::string given, const Module &parsed): text(std::move(given))
        {
            const NodeArena::Scope scope(&arena);
            try {
                copy_module(parsed, tree);
            } catch (...) {
                tree = Module();
                throw;
            }
        }
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;
        ~Entry()
        {
            const NodeArena::Scope scope(&arena);
            tree = Module();
        }

        std::string text;
        // Where the text was found when it was fixed there, else null.
        const char *fixed = nullptr;
        NodeArena arena;
        Module tree;
    };

    // Copies what appending reads: each section's type, version and
    // statements.
    static void copy_module(const Module &from, Module &to, std::list<Stage> *spare = nullptr)
    {
        copy_section(from.shared, to.shared);
        for (const Stage &stage: from.stages) {
            if (spare && !spare->empty()) {
                to.stages.splice(to.stages.end(), *spare, spare->begin());
                to.stages.back().type = stage.type;
                copy_section(stage, to.stages.back());
            } else {
                copy_section(stage, to.stages.emplace_back(stage.type));
            }
        }
    }

    static void copy_section(const Stage &from, Stage &to)
    {
        to.required_version = from.required_version;
        for (const RefPtr<Statement> &statement: from.content.statements)
            to.content.statements.emplace_back(statement->clone());
    }

    static constexpr std::size_t max_entries = 64;

    std::mutex mutex;
    // By name and index, found without copying the name.
    struct KeyOrder {
        using is_transparent = void;
        template<class A, class B>
        bool operator()(const std::pair<A, int> &a, const std::pair<B, int> &b) const
        {
            const int order = std::string_view(a.first).compare(b.first);
            return order < 0 || (order == 0 && a.second < b.second);
        }
    };

    // Entries never move: their trees live in their arenas.
    std::map<std::pair<std::string, int>, Entry, KeyOrder> entries;
    // Main sources by text; their entries keep no text of their own.
    std::map<std::string, Entry, std::less<>> mains;
};

// Stages kept on the thread for the next module or import: each is a block
// of the C library's heap.
std::list<Stage> &spare_stages()
{
    thread_local std::list<Stage> spare;
    return spare;
}

// Empties the stages and keeps them, as many as there is room for; enough
// for a program and the imports nested in it.
void keep_stages(std::list<Stage> &stages) noexcept
{
    constexpr std::size_t max_spare = 16;
    std::list<Stage> &spare = spare_stages();
    for (auto i = stages.begin(); i != stages.end() && spare.size() < max_spare;) {
        // A fresh stage allocates nothing, and resets every field.
        *i = Stage(i->type);
        spare.splice(spare.end(), stages, i++);
    }
}

ParsedModules &parsed_modules()
{
    static ParsedModules modules;
    return modules;
}

// The marks of a stage's walk in a buffer kept from stage to stage on the
// thread, unless it has grown far past what stages need; a nested use
// starts a buffer of its own.
struct KeptMarks {
    KeptMarks(): marks(std::move(kept))
    {
        marks.clear();
        marks.reserve(256);
    }
    KeptMarks(const KeptMarks &) = delete;
    KeptMarks &operator=(const KeptMarks &) = delete;
    ~KeptMarks()
    {
        if (marks.capacity() <= 4096)
            kept = std::move(marks);
    }

    std::vector<Statement *> marks;

    static inline thread_local std::vector<Statement *> kept;
};

} // namespace

template<class T, class... Arguments>
auto ProgramCompiler::make_cached(Arguments &&...arguments) -> CachedPtr<T>
{
    void *block = BlockCache::allocate(sizeof(T));
    try {
        return CachedPtr<T>(::new (block) T(std::forward<Arguments>(arguments)...));
    } catch (...) {
        BlockCache::release(block, sizeof(T));
        throw;
    }
}

ProgramCompiler::ProgramCompiler(): target(make_cached<Target>())
{
}

ProgramCompiler::ProgramCompiler(const Target &given): target(make_cached<Target>(given))
{
}

ProgramCompiler::~ProgramCompiler()
{
    if (module)
        keep_stages(module->stages);
}

DataFile::BuiltinSource &ProgramCompiler::get_builtin_source()
{
    return Resources::get_builtins();
}

void ProgramCompiler::compile(const std::string &source, const std::string &source_name)
{
    begin(nullptr, source_name);
    append_main(source, source_name);
    process_stages();
}

void ProgramCompiler::compile(IO::Base &io, DataFile::Collection *collection, const std::string &source_name)
{
    begin(collection, source_name);
    thread_local std::string buffer;
    buffer.clear();
    read_rest(io, buffer);
    append_main(buffer, source_name);
    process_stages();
}

void ProgramCompiler::compile(IO::Base &io, const std::string &source_name)
{
    compile(io, nullptr, source_name);
}

void ProgramCompiler::begin(DataFile::Collection *collection, const std::string &source_name)
{
    resources = collection;
    builtin_source = nullptr;
    if (module)
        keep_stages(module->stages);
    module = make_cached<Module>();
    source_names.clear();
    // Room for the imports of most programs.
    source_names.reserve(8);
    source_names.push_back(source_name);
    for (CachedPtr<DeclarationCombiner> &combiner: combiners)
        combiner.reset();
}

void ProgramCompiler::append_module(Module &parsed)
{
    // The parser takes imports only among the shared section's own
    // statements, so no walk into nested blocks is needed.
    NodeList<Statement> &shared = parsed.shared.content.statements;
    for (auto i = shared.begin(); i != shared.end();) {
        const Statement &statement = **i;
        if (typeid(statement) == typeid(Import)) {
            import_module(static_cast<const Import &>(statement).module);
            i = shared.erase(i);
        } else {
            ++i;
        }
    }
    append_stage(parsed.shared);
    for (Stage &stage: parsed.stages)
        append_stage(stage);
}

void ProgramCompiler::append_main(std::string_view text, const std::string &source_name)
{
    // Programs are built again from the same texts: a text parsed before
    // is copied, which reads far less than parsing it again, and none of
    // the parser's code.
    Module parsed;
    parsed_modules().copy_main(text, source_name, parsed, spare_stages());
    append_module(parsed);
    keep_stages(parsed.stages);
}

void ProgramCompiler::import_module(const std::string &name)
{
    // Made in place: a long name is then allocated once.
    std::string &added = source_names.emplace_back();
    added.reserve(name.size() + 5);
    added.append(name).append(".glsl");
    if (std::find(source_names.begin(), source_names.end() - 1, added) != source_names.end() - 1) {
        source_names.pop_back();
        return;
    }
    const std::string &file_name = added;
    const int index = static_cast<int>(source_names.size());

    // Getting the built-in source registers the engine's modules again:
    // once per compile is enough.
    if (!resources && !builtin_source)
        builtin_source = &get_builtin_source();
    std::unique_ptr<IO::Seekable> io(resources ? resources->open_raw(file_name) : builtin_source->open(file_name));
    if (!io)
        throw std::runtime_error(format("module %s not found", name));
    // A built-in text is read where it is; others are read into a buffer
    // kept from import to import: growing a fresh text of several kilobytes
    // each time costs more than the copy of its parsed tree.
    std::string_view text;
    // The built-in source's texts are static data, read in place.
    bool fixed = false;
    if (auto *memory = dynamic_cast<IO::Memory *>(io.get())) {
        text = memory->buffered_bytes();
        fixed = !resources;
    } else {
        thread_local std::string buffer;
        buffer.clear();
        read_rest(*io, buffer);
        text = buffer;
    }
    Module parsed;
    parsed_modules().copy(file_name, index, text, fixed, parsed, spare_stages());
    append_module(parsed);
    keep_stages(parsed.stages);
}

void ProgramCompiler::append_stage(Stage &stage)
{
    Stage *target_stage = &module->shared;
    if (stage.type != SHARED) {
        auto i = module->stages.begin();
        while (i != module->stages.end() && i->type < stage.type)
            ++i;
        if (i == module->stages.end() || i->type != stage.type) {
            if (std::list<Stage> &spare = spare_stages(); !spare.empty()) {
                module->stages.splice(i, spare, spare.begin());
                --i;
                i->type = stage.type;
            } else {
                i = module->stages.emplace(i, stage.type);
            }
            i->previous = i == module->stages.begin() ? nullptr : &*std::prev(i);
            if (auto next = std::next(i); next != module->stages.end())
                next->previous = &*i;
        }
        target_stage = &*i;
    }

    if (target_stage->required_version.is_none())
        target_stage->required_version = stage.required_version;
    CachedPtr<DeclarationCombiner> &combiner = combiners[target_stage->type];
    if (!combiner)
        combiner = make_cached<DeclarationCombiner>();
    combiner->append(*target_stage, stage.content.statements);
}

void ProgramCompiler::process_stages()
{
    // What they know points into the stages, which the passes now change.
    for (CachedPtr<DeclarationCombiner> &combiner: combiners)
        combiner.reset();
    for (Stage &stage: module->stages)
        prepare_stage(stage);
    if (optimizing) {
        // What a stage may drop depends on the inputs of the stage after it
        // and not the other way round: from the last stage back, each is
        // optimised once until a round removes nothing.
        optimize_stages(module->stages);
    }
    for (Stage &stage: module->stages)
        finalize_stage(stage);
}

void ProgramCompiler::prepare_stage(Stage &stage)
{
    if (stage.required_version.is_none())
        stage.required_version = module->shared.required_version;
    NodeList<Statement> &statements = stage.content.statements;
    const auto own = statements.begin();
    // The last stage takes the shared statements themselves: the stages
    // before it, prepared first, have cloned them already, and nothing
    // reads them for the program after this.
    const bool last = &stage == &module->stages.back();
    for (const RefPtr<Statement> &statement: module->shared.content.statements)
        statements.insert(own, last ? statement : RefPtr<Statement>(statement->clone()));

    // The passes run as DeclarationReorderer, FunctionResolver,
    // VariableResolver, InterfaceGenerator, VariableResolver,
    // DeclarationReorderer, FunctionResolver, LegacyConverter would, but
    // walk only what can change. No call is bound yet: only the kinds of
    // statement order them. The functions are bound in the variables' walk,
    // which also marks the statements the InterfaceGenerator must walk.
    apply<DeclarationReorderer>(stage, true);
    FunctionResolver functions;
    KeptMarks kept;
    std::vector<Statement *> &marks = kept.marks;
    apply<VariableResolver>(stage, functions, marks);
    const bool forward_calls = functions.get_result();
    const InterfaceGenerator::Changes changes = apply<InterfaceGenerator>(stage, std::as_const(marks));
    if (changes.everything)
        apply<VariableResolver>(stage);
    else if (!changes.statements.empty())
        apply<VariableResolver>(stage, changes.statements);
    // The generated declarations move up to the others; the functions move
    // and bind again only when a call reached one further down.
    apply<DeclarationReorderer>(stage, !forward_calls);
    if (forward_calls)
        apply<FunctionResolver>(stage);
    apply<LegacyConverter>(stage, *target);
}

void ProgramCompiler::finalize_stage(Stage &stage)
{
    finalize_precision(stage, *target);
}

} // namespace Orv::GL
