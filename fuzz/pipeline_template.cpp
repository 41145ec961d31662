// Pipeline templates as they come, in any form, with every post-processor
// type of the engine and the demo framework registered, and a collection
// that makes an empty lighting for any ".lightn" name a pass gives. Where a
// template loads, the bloom's values are ones its setters take, so that a
// pipeline built from it does not fail later.

#include "data_errors.h"
#include "invariant.h"

#include "datafile/collection.h"
#include "datafile/parser.h"
#include "demoscene/film_grain.h"
#include "demoscene/vignette.h"
#include "gl/render/bloom.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline_template.h"
#include "io/memory.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class Lightings: public Orv::DataFile::Collection {
public:
    Lightings() { add_type<Orv::GL::Lighting>().set_creator(&Lightings::make); }

private:
    Orv::GL::Lighting *make(const std::string &name)
    {
        return name.ends_with(".lightn") ? new Orv::GL::Lighting : nullptr;
    }
};

void check_bloom(const Orv::GL::Bloom::Template &bloom)
{
    if (!(bloom.radius > 0) || std::isinf(bloom.radius))
        OrvFuzz::broken("a bloom radius set_radius refuses");
    if (!(bloom.strength >= 0 && bloom.strength <= 1))
        OrvFuzz::broken("a bloom strength set_strength refuses");
    if (bloom.size_divisor == 0)
        OrvFuzz::broken("a bloom size divisor of 0");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool registered = [] {
        auto &registry = Orv::GL::PipelineTemplate::get_postprocessor_registry();
        registry.register_type<Orv::DemoScene::FilmGrain>("film_grain");
        registry.register_type<Orv::DemoScene::Vignette>("vignette");
        return true;
    }();
    static_cast<void>(registered);
    // Its lightings are made once per name and kept.
    static Lightings lightings;

    Orv::IO::Memory stream(reinterpret_cast<const char *>(data), static_cast<unsigned>(size));
    Orv::DataFile::Parser parser(stream, "fuzz.pipe");
    Orv::GL::PipelineTemplate templ;
    const bool loaded = OrvFuzz::loads([&] {
        Orv::GL::PipelineTemplate::Loader loader(templ, lightings);
        loader.load(parser);
    });
    if (!loaded)
        return 0;
    for (const auto &entry: templ.get_postprocessors())
        if (const auto *bloom = dynamic_cast<const Orv::GL::Bloom::Template *>(entry.postproc_template.get()))
            check_bloom(*bloom);
    return 0;
}
