#pragma once
// A pipeline described in data (".pipe" files): hdr and alpha targets, the
// multisampling it needs and asks for, passes naming renderable slots with
// their depth test, blend and lighting, and post-processor entries, each a
// template of its own or a named slot the program may fill.
//
// Owns its entries' post-processor templates, and the blends, depth tests
// and lightings its loader made; the shared blends, the shared LEQUAL test
// and named lightings of the collection are only referenced. An owned blend
// or depth test that is bound when it goes unbinds itself. Pipelines built
// from a template point into its passes, so it must outlive them; it is
// not copyable.
//
// Post-processor keywords come from one process-wide registry, made on
// first use with "ambient_occlusion", "bloom" and "colorcurve"; a loader
// knows the keywords registered before it was made. Not locked: GL thread
// only.

#include "core/noncopyable.h"
#include "core/ref_ptr.h"
#include "datafile/collection_object_loader.h"
#include "datafile/loadable_type_registry.h"
#include "gl/blend.h"
#include "gl/predicate.h"
#include "gl/render/post_processor.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {

class DepthTest;
class Lighting;

class PipelineTemplate: NonCopyable {
public:
    class Loader;
    class PostProcLoader;
    class PostProcessorRegistry;

    struct Pass {
        class Loader;

        std::string tag;
        RefPtr<const Lighting> lighting;
        RefPtr<const DepthTest> depth_test;
        RefPtr<const Blend> blend;
        // The renderable slot the pass draws.
        std::string renderable;
    };

    struct PostProcessorEntry {
        // Null for a named slot declared without a post-processor.
        std::unique_ptr<PostProcessor::Template> postproc_template;
        // Empty for a post-processor given at the top level.
        std::string slot_name;
    };

    PipelineTemplate();
    ~PipelineTemplate();

    bool get_hdr() const { return hdr; }
    bool get_alpha() const { return alpha; }
    unsigned get_required_multisample() const { return required_multisample; }
    unsigned get_max_multisample() const { return max_multisample; }
    const std::vector<Pass> &get_passes() const { return passes; }
    const std::vector<PostProcessorEntry> &get_postprocessors() const { return postprocessors; }

    // Made and filled with the engine's three types on the first call;
    // lives until exit.
    static PostProcessorRegistry &get_postprocessor_registry();

private:
    bool hdr = false;
    bool alpha = false;
    std::uint32_t required_multisample = 0;
    std::uint32_t max_multisample = 0;
    std::vector<Pass> passes;
    std::vector<PostProcessorEntry> postprocessors;
};

// Takes exactly the registered post-processor keywords (no arguments; the
// block is the type's template). Holds at most one loaded template: a
// second keyword throws std::logic_error "Only one postprocessor allowed
// per slot" unless postprocessor_loaded took the first away.
class PipelineTemplate::PostProcLoader: public virtual DataFile::Loader {
public:
    struct AddPostProc {
        template<class T>
        static constexpr auto func()
        {
            return &PostProcLoader::add_postproc<T>;
        }
    };

    PostProcLoader();

    // Runs after a keyword loaded a template into `loaded`; nothing here.
    virtual void postprocessor_loaded();

    RefPtr<PostProcessor::Template> loaded;

private:
    template<class T>
    void add_postproc();
};

// register_type<T>(keyword) adds T, whose T::Template and
// T::Template::Loader read the keyword's block; key_error for a keyword
// that is there already.
class PipelineTemplate::PostProcessorRegistry
    : public DataFile::LoadableTypeRegistry<PostProcLoader, PostProcLoader::AddPostProc> {};

template<class T>
void PipelineTemplate::PostProcLoader::add_postproc()
{
    if (loaded)
        throw std::logic_error("Only one postprocessor allowed per slot");
    auto made = std::make_unique<typename T::Template>();
    typename T::Template::Loader sub_loader(*made);
    load_sub_with(sub_loader);
    loaded = RefPtr<PostProcessor::Template>(made.release());
    postprocessor_loaded();
}

// ".pipe" files: "hdr" bool, "alpha" bool, "multisample" n or min max,
// "pass" tag renderable with a pass block, "postprocessor" slot with a
// block holding at most one post-processor, and each registered
// post-processor keyword, which appends an entry without slot name. The
// collection, when given, reaches the passes' named lightings.
class PipelineTemplate::Loader: public DataFile::CollectionObjectLoader<PipelineTemplate>, public PostProcLoader {
public:
    explicit Loader(PipelineTemplate &templ);
    Loader(PipelineTemplate &templ, DataFile::Collection &collection);

    void postprocessor_loaded() override;

private:
    void init();

    void alpha(bool value);
    void hdr(bool value);
    void multisample(unsigned samples);
    void multisample_range(unsigned required, unsigned max);
    void pass(const std::string &tag, const std::string &renderable);
    void postprocessor(const std::string &slot);
};

// "blend" with two BlendFactor words (a blend of the pass's own) or the
// name "alpha", "additive" or "additive_alpha" (shared); "depth_test" with
// a Predicate word (its own, writing depth) or the name "lequal" (shared);
// "lighting" with a name (from the collection; no_collection without one)
// or a block (its own). Other names throw key_error with the name. Each
// statement replaces what the pass held.
class PipelineTemplate::Pass::Loader: public DataFile::CollectionObjectLoader<PipelineTemplate::Pass> {
public:
    explicit Loader(Pass &pass);
    Loader(Pass &pass, DataFile::Collection &collection);

private:
    void init();

    void blend_factors(BlendFactor src, BlendFactor dst);
    void blend_named(const std::string &name);
    void depth_test(Predicate compare);
    void depth_test_named(const std::string &name);
    void lighting_inline();
    void lighting_named(const std::string &name);
};

} // namespace Orv::GL
