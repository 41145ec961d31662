/*
 * Reads pipeline templates from data. PipelineTemplate::Loader binds the top-level keywords. It
 * fills each pass on a Pass built aside and appends it only after its block loads. Post-processor
 * blocks go to loaders whose keywords come from the registry. A registered keyword read at the top
 * level ends in this loader's postprocessor_loaded, which appends an entry without slot name. One
 * inside a "postprocessor" block is taken from the sub-loader afterwards and stored with the slot.
 */
#include "gl/render/pipeline_template.h"

#include "core/exceptions.h"
#include "gl/render/ambient_occlusion.h"
#include "gl/render/bloom.h"
#include "gl/render/color_curve.h"
#include "gl/render/depth_test.h"
#include "gl/render/lighting.h"

#include <memory>

namespace Orv::GL {

namespace {

// A reference that never deletes the shared object.
template<class T>
RefPtr<const T> shared(const T &object)
{
    // keep() makes a reference that leaves the object alone when the last reference goes, so
    // static objects such as Blend::alpha() can sit beside blends the loader allocated.
    RefPtr<const T> kept(&object);
    kept.keep();
    return kept;
}

} // namespace

PipelineTemplate::PipelineTemplate() = default;

PipelineTemplate::~PipelineTemplate() = default;

PipelineTemplate::PostProcessorRegistry &PipelineTemplate::get_postprocessor_registry()
{
    // A function-local static, filled once on the first call and destroyed at exit; keywords must
    // be registered here, because each loader copies them when it is constructed.
    static const std::unique_ptr<PostProcessorRegistry> registry = [] {
        auto r = std::make_unique<PostProcessorRegistry>();
        r->register_type<AmbientOcclusion>("ambient_occlusion");
        r->register_type<Bloom>("bloom");
        r->register_type<ColorCurve>("colorcurve");
        return r;
    }();
    return *registry;
}

PipelineTemplate::PostProcLoader::PostProcLoader()
{
    get_postprocessor_registry().add_to_loader(*this);
}

void PipelineTemplate::PostProcLoader::postprocessor_loaded() {}

PipelineTemplate::Loader::Loader(PipelineTemplate &templ) : CollectionObjectLoader(templ)
{
    init();
}

PipelineTemplate::Loader::Loader(PipelineTemplate &templ, DataFile::Collection &collection)
    : CollectionObjectLoader(templ, collection)
{
    init();
}

void PipelineTemplate::Loader::init()
{
    // Two handlers for "multisample", told apart by argument count: "multisample 4" goes through
    // multisample and sets required and maximum both to 4, "multisample 2 8" sets 2 and 8.
    add("alpha", &Loader::alpha);
    add("hdr", &Loader::hdr);
    add("multisample", &Loader::multisample);
    add("multisample", &Loader::multisample_range);
    add("pass", &Loader::pass);
    add("postprocessor", &Loader::postprocessor);
}

void PipelineTemplate::Loader::postprocessor_loaded()
{
    PostProcessorEntry entry;
    // Moving the template out leaves loaded null, so the next top-level keyword passes
    // add_postproc's one-per-slot check and appends an entry of its own.
    entry.postproc_template.reset(loaded.release());
    obj->postprocessors.push_back(std::move(entry));
}

void PipelineTemplate::Loader::alpha(bool value)
{
    obj->alpha = value;
}

void PipelineTemplate::Loader::hdr(bool value)
{
    obj->hdr = value;
}

void PipelineTemplate::Loader::multisample(unsigned samples)
{
    multisample_range(samples, samples);
}

void PipelineTemplate::Loader::multisample_range(unsigned required, unsigned max)
{
    obj->required_multisample = required;
    obj->max_multisample = max;
}

void PipelineTemplate::Loader::pass(const std::string &tag, const std::string &renderable)
{
    // Loaded aside, so that a failing block leaves no half pass behind.
    Pass pass;
    pass.tag = tag;
    pass.renderable = renderable;
    // The collection is passed on only when this loader has one; without it a named "lighting" in
    // the block fails in get_collection.
    if (coll) {
        Pass::Loader sub_loader(pass, *coll);
        load_sub_with(sub_loader);
    } else {
        Pass::Loader sub_loader(pass);
        load_sub_with(sub_loader);
    }
    obj->passes.push_back(std::move(pass));
}

void PipelineTemplate::Loader::postprocessor(const std::string &slot)
{
    // A plain PostProcLoader keeps the template in loaded, since its postprocessor_loaded does
    // nothing. An empty block leaves loaded null, giving an entry with no template: a slot for the
    // program to fill.
    PostProcLoader sub_loader;
    load_sub_with(sub_loader);
    PostProcessorEntry entry;
    entry.postproc_template.reset(sub_loader.loaded.release());
    entry.slot_name = slot;
    obj->postprocessors.push_back(std::move(entry));
}

PipelineTemplate::Pass::Loader::Loader(Pass &pass) : CollectionObjectLoader(pass)
{
    init();
}

PipelineTemplate::Pass::Loader::Loader(Pass &pass, DataFile::Collection &collection)
    : CollectionObjectLoader(pass, collection)
{
    init();
}

void PipelineTemplate::Pass::Loader::init()
{
    add("blend", &Loader::blend_factors);
    add("blend", &Loader::blend_named);
    add("depth_test", &Loader::depth_test);
    add("depth_test", &Loader::depth_test_named);
    add("lighting", &Loader::lighting_inline);
    add("lighting", &Loader::lighting_named);
}

void PipelineTemplate::Pass::Loader::blend_factors(BlendFactor src, BlendFactor dst)
{
    obj->blend = RefPtr<const Blend>(new Blend(src, dst));
}

void PipelineTemplate::Pass::Loader::blend_named(const std::string &name)
{
    // Each name refers to a static blend, wrapped by shared so the pass never deletes it.
    if (name == "alpha")
        obj->blend = shared(Blend::alpha());
    else if (name == "additive")
        obj->blend = shared(Blend::additive());
    else if (name == "additive_alpha")
        obj->blend = shared(Blend::additive_alpha());
    else
        throw key_error(name);
}

void PipelineTemplate::Pass::Loader::depth_test(Predicate compare)
{
    obj->depth_test = RefPtr<const DepthTest>(new DepthTest(compare, true));
}

void PipelineTemplate::Pass::Loader::depth_test_named(const std::string &name)
{
    if (name != "lequal")
        throw key_error(name);
    obj->depth_test = shared(DepthTest::lequal());
}

void PipelineTemplate::Pass::Loader::lighting_inline()
{
    // Held by a RefPtr while loading, so a throwing block deletes the half-loaded lighting and the
    // pass keeps what it had.
    RefPtr<Lighting> lighting(new Lighting);
    Lighting::Loader sub_loader(*lighting);
    load_sub_with(sub_loader);
    obj->lighting = lighting;
}

void PipelineTemplate::Pass::Loader::lighting_named(const std::string &name)
{
    // The lighting stays the collection's; shared stops the pass from deleting it.
    obj->lighting = shared(*get_collection().get<Lighting>(name));
}

} // namespace Orv::GL
