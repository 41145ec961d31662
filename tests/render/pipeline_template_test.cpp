// Pipeline templates read from text, the post-processor registry and the
// builder's sample rule, without GL: loading makes state objects but binds
// nothing.

#include "counting_postproc.h"

#include "core/exceptions.h"
#include "datafile/collection.h"
#include "gl/blend.h"
#include "gl/exceptions.h"
#include "gl/render/bloom.h"
#include "gl/render/color_curve.h"
#include "gl/render/depth_test.h"
#include "gl/render/lighting.h"
#include "gl/render/pipeline_builder.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::load_pipe;
using Testing::thrown_text;

// PipelineTemplate can be neither copied nor copy-assigned, so every test below builds its own and
// passes it by reference, and PassStates holds one in a unique_ptr so that it can destroy it
// partway through.
static_assert(!std::is_copy_constructible_v<PipelineTemplate> && !std::is_copy_assignable_v<PipelineTemplate>);

// Each call starts from an empty template, so no entry left by one failing case can reach the next
// one; the text returned has the form shown in the Errors cases: file name, line, exception type
// and detail.
std::string load_error(const std::string &text)
{
    PipelineTemplate templ;
    return thrown_text([&] { load_pipe(templ, text); });
}

TEST(PipelineTemplateLoad, Multisample)
{
    // No statement leaves both counts at 0, one number sets both, and two numbers set required and
    // then max; the load keeps 8 and 2 as written even though required exceeds max, a pair that
    // choose_samples refuses on every driver, as the {4, 2} case of SamplesForTheDriver shows.
    const struct {
        const char *text;
        unsigned required, max;
    } cases[] = {{"", 0, 0}, {"multisample 4;", 4, 4}, {"multisample 0 4;", 0, 4}, {"multisample 8 2;", 8, 2}};
    for (const auto &c: cases) {
        PipelineTemplate templ;
        load_pipe(templ, c.text);
        EXPECT_EQ(templ.get_required_multisample(), c.required) << c.text;
        EXPECT_EQ(templ.get_max_multisample(), c.max) << c.text;
    }
    // A fresh template has both flags off, so the true values checked afterwards come only from
    // the loaded text.
    PipelineTemplate flags;
    EXPECT_FALSE(flags.get_hdr());
    EXPECT_FALSE(flags.get_alpha());
    load_pipe(flags, "hdr true; alpha true;");
    EXPECT_TRUE(flags.get_hdr());
    EXPECT_TRUE(flags.get_alpha());
}

TEST(PipelineTemplateLoad, PostProcessorEntries)
{
    PipelineTemplate templ;
    // The five statements are: two keyword entries, a named slot with no body, a named slot
    // holding one nested post-processor, and a bare keyword; the entries keep the order of the
    // file.
    load_pipe(templ, "bloom { radius 3; strength 0.5; };\n"
                     "colorcurve { srgb; };\n"
                     "postprocessor \"fade\";\n"
                     "postprocessor \"grade\" { colorcurve { gamma 2.2; }; };\n"
                     "bloom;\n");
    const auto &entries = templ.get_postprocessors();
    ASSERT_EQ(entries.size(), 5u);
    // Only the postprocessor statement gives a slot name, so keyword entries get an empty one.
    const std::vector<std::string> slots{"", "", "fade", "grade", ""};
    for (unsigned i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].slot_name, slots[i]) << i;

    // Each keyword must produce its own Template subclass, which is why the test checks the result
    // of dynamic_cast against null.
    const auto *bloom = dynamic_cast<const Bloom::Template *>(entries[0].postproc_template.get());
    ASSERT_NE(bloom, nullptr);
    EXPECT_EQ(bloom->radius, 3.0f);
    EXPECT_EQ(bloom->strength, 0.5f);
    const auto *curve = dynamic_cast<const ColorCurve::Template *>(entries[1].postproc_template.get());
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->srgb);
    // A slot statement without a body stores a null template rather than a default one.
    EXPECT_EQ(entries[2].postproc_template, nullptr);
    const auto *graded = dynamic_cast<const ColorCurve::Template *>(entries[3].postproc_template.get());
    ASSERT_NE(graded, nullptr);
    EXPECT_EQ(graded->gamma, 2.2f);
    // A bare keyword still makes a template, holding default values.
    EXPECT_NE(dynamic_cast<const Bloom::Template *>(entries[4].postproc_template.get()), nullptr);
}

TEST(PipelineTemplateLoad, BloomValuesAtTheirLimits)
{
    PipelineTemplate templ;
    // The two blooms probe the accepted bounds: radius 2147483648 is 2^31, a power of two that a
    // float holds exactly, while 1e-30 is tiny but positive; strength accepts both 0 and 1; and
    // 4294967295 is the largest 32-bit unsigned size_divisor.
    load_pipe(templ, "bloom { size_divisor 2; radius 2147483648; strength 0; };\n"
                     "bloom { size_divisor 4294967295; radius 1e-30; strength 1; };\n");
    const auto &entries = templ.get_postprocessors();
    ASSERT_EQ(entries.size(), 2u);
    // A reference dynamic_cast throws std::bad_cast on a type mismatch, so a wrong template type
    // fails the test instead of being dereferenced.
    const auto &large = dynamic_cast<const Bloom::Template &>(*entries[0].postproc_template);
    EXPECT_EQ(large.size_divisor, 2u);
    EXPECT_EQ(large.radius, 2147483648.0f);
    EXPECT_EQ(large.strength, 0.0f);
    const auto &small = dynamic_cast<const Bloom::Template &>(*entries[1].postproc_template);
    EXPECT_EQ(small.size_divisor, 4294967295u);
    EXPECT_EQ(small.radius, 1e-30f);
    EXPECT_EQ(small.strength, 1.0f);
}

TEST(PipelineTemplateLoad, Errors)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"postprocessor \"x\" {\n bloom;\n colorcurve;\n};",
         "test.pipe:3: std::logic_error (Only one postprocessor allowed per slot)"},
        {"pass \"main\" \"scene\" { depth_test \"less\"; };", "test.pipe:1: Orv::key_error (\"less\")"},
        {"pass \"main\" \"scene\" { blend \"none\"; };", "test.pipe:1: Orv::key_error (\"none\")"},
        {"pass \"main\" \"scene\" { lighting \"sun.lightn\"; };",
         "test.pipe:1: Orv::DataFile::no_collection (Orv::GL::PipelineTemplate::Pass)"},
        {"pass \"main\" \"scene\" { blend ONE; };", "test.pipe:1: Orv::DataFile::invalid_signature (blend e)"},
        {"vignette;", "test.pipe:1: Orv::DataFile::unknown_keyword (vignette)"},
        {"bloom 2;", "test.pipe:1: Orv::DataFile::invalid_signature (bloom i)"},
        // The bloom's values are refused as the file is read, as its setters
        // would refuse them when the pipeline is built.
        {"bloom {\n radius 0;\n};", "test.pipe:2: std::invalid_argument (Bloom::set_radius)"},
        {"bloom { radius -3; };", "test.pipe:1: std::invalid_argument (Bloom::set_radius)"},
        {"bloom { radius 1e39; };", "test.pipe:1: std::invalid_argument (Bloom::set_radius)"},
        {"bloom { strength 1.5; };", "test.pipe:1: std::invalid_argument (Bloom::set_strength)"},
        {"bloom { strength -0.1; };", "test.pipe:1: std::invalid_argument (Bloom::set_strength)"},
        {"bloom { size_divisor 0; };", "test.pipe:1: std::invalid_argument (PostProcessor::Template::create)"},
    };
    // load_error gives each case a fresh template, so the cases do not depend on their order.
    for (const auto &c: cases)
        EXPECT_EQ(load_error(c.text), c.error) << c.text;
}

TEST(PipelineTemplateLoad, PassStates)
{
    auto templ = std::make_unique<PipelineTemplate>();
    // The first pass names its states by string, which selects shared predefined objects. The
    // second gives tokens and an inline lighting block, which make objects that belong to the
    // pass. The third pass sets blend twice.
    load_pipe(*templ, "pass \"main\" \"scene\" { blend \"additive\"; depth_test \"lequal\"; };\n"
                      "pass \"glow\" \"overlay\" { blend ONE ONE; depth_test LESS; lighting { ambient 1 0 0; }; };\n"
                      "pass \"last\" \"scene\" { blend \"alpha\"; blend \"additive_alpha\"; };\n");
    const auto &passes = templ->get_passes();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].tag, "main");
    EXPECT_EQ(passes[0].renderable, "scene");
    // Named states are compared by address with the predefined instances, which shows that the
    // pass refers to them instead of holding a copy.
    EXPECT_EQ(passes[0].blend.get(), &Blend::additive());
    EXPECT_EQ(passes[0].depth_test.get(), &DepthTest::lequal());
    // A pass with no lighting statement keeps a null lighting.
    EXPECT_EQ(passes[0].lighting.get(), nullptr);

    EXPECT_EQ(passes[1].renderable, "overlay");
    // The token form builds a separate Blend even though ONE ONE matches the factors of additive;
    // the equation it does not mention defaults to FUNC_ADD.
    const Blend *own = passes[1].blend.get();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &Blend::additive());
    EXPECT_EQ(own->get_src_factor(), ONE);
    EXPECT_EQ(own->get_dst_factor(), ONE);
    EXPECT_EQ(own->get_equation(), FUNC_ADD);
    ASSERT_NE(passes[1].depth_test.get(), nullptr);
    EXPECT_EQ(passes[1].depth_test->get_compare(), LESS);
    // Giving depth_test only a compare token still leaves depth writing on.
    EXPECT_TRUE(passes[1].depth_test->get_write());
    ASSERT_NE(passes[1].lighting.get(), nullptr);
    EXPECT_EQ(passes[1].lighting->get_ambient().r, 1.0f);

    // The later statement replaces the earlier one.
    EXPECT_EQ(passes[2].blend.get(), &Blend::additive_alpha());

    // The shared objects outlive the template.
    templ.reset();
    // The predefined objects still answer after the template is destroyed, so destroying the
    // template did not destroy them.
    EXPECT_EQ(Blend::additive().get_src_factor(), ONE);
    EXPECT_EQ(Blend::additive().get_dst_factor(), ONE);
    EXPECT_EQ(DepthTest::lequal().get_compare(), LEQUAL);
}

// A collection of one lighting, made on request.
class Lightings: public DataFile::Collection {
public:
    Lightings()
    {
        // Registering make as the creator means that asking the collection for a Lighting it does
        // not hold calls make with the requested name.
        add_type<Lighting>().set_creator(&Lightings::make);
    }

    // Only the name "sun" yields an object; every other name yields null.
    Lighting *make(const std::string &name) { return name == "sun" ? new Lighting : nullptr; }
};

TEST(PipelineTemplateLoad, NamedLightingFromTheCollection)
{
    Lightings lightings;
    PipelineTemplate templ;
    const std::string text = "pass \"main\" \"scene\" { lighting \"sun\"; };";
    // The parser is built by hand because this Loader needs the collection as a second argument,
    // which load_pipe does not pass.
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "test.pipe");
    // Given a collection, a named lighting is looked up in it; without one, the Errors case shows
    // that the same statement throws no_collection.
    PipelineTemplate::Loader(templ, lightings).load(parser);
    ASSERT_EQ(templ.get_passes().size(), 1u);
    // The pass points at the very object the collection returns for "sun".
    EXPECT_EQ(templ.get_passes()[0].lighting.get(), lightings.get<Lighting>("sun"));
}

TEST(PostProcessorRegistry, KeywordsAreRegisteredOnce)
{
    // The registry comes from a static accessor, so a registration made here is seen by every
    // later loader in the process.
    auto &registry = PipelineTemplate::get_postprocessor_registry();
    // Registering a keyword that is already taken throws key_error with the quoted keyword,
    // whatever type is passed; "ambient_occlusion" is refused in the same way as "bloom".
    EXPECT_EQ(thrown_text<key_error>([&] { registry.register_type<Bloom>("bloom"); }), "\"bloom\"");
    EXPECT_EQ(thrown_text<key_error>([&] { registry.register_type<ColorCurve>("ambient_occlusion"); }),
              "\"ambient_occlusion\"");
}

TEST(PostProcessorRegistry, LoadersKnowTheKeywordsOfTheirConstruction)
{
    PipelineTemplate before_templ, after_templ;
    // before is constructed before counting_post is registered and after is constructed
    // afterwards; the keywords a loader accepts are fixed when it is built.
    PipelineTemplate::Loader before(before_templ);
    Testing::register_counting_post();
    PipelineTemplate::Loader after(after_templ);

    // mark is a key of counting_post itself, while size_divisor comes from the base post-processor
    // template.
    const std::string text = "counting_post { mark 7; size_divisor 2; };";
    {
        // The inner block destroys the first stream and parser before the same names are declared
        // again for the second load.
        IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
        DataFile::Parser parser(in, "test.pipe");
        // The loader rejects the keyword as unknown even though the registration happened before
        // this load call.
        EXPECT_EQ(thrown_text([&] { before.load(parser); }),
                  "test.pipe:1: Orv::DataFile::unknown_keyword (counting_post)");
    }
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "test.pipe");
    after.load(parser);
    ASSERT_EQ(after_templ.get_postprocessors().size(), 1u);
    const auto *counting =
        dynamic_cast<const Testing::CountingPost::Template *>(after_templ.get_postprocessors()[0].postproc_template.get());
    ASSERT_NE(counting, nullptr);
    // Both the subclass's own key and the inherited size_divisor arrive through the one loader.
    EXPECT_EQ(counting->mark, 7);
    EXPECT_EQ(counting->size_divisor, 2u);
}

TEST(PipelineBuilderRule, SamplesForTheDriver)
{
    // required, max, then the samples on drivers of 8, 4, 2 and 0 (-1: fails).
    const struct {
        unsigned required, max;
        // Each column gives the sample count for the driver at the same index of drivers; -1 means
        // choose_samples is expected to throw.
        int samples[4];
    } cases[] = {
        {4, 4, {4, 4, -1, -1}},
        {0, 4, {4, 4, 2, 0}},
        {2, 8, {8, 4, 2, -1}},
        {8, 8, {8, -1, -1, -1}},
        {0, 0, {0, 0, 0, 0}},
        {4, 2, {-1, -1, -1, -1}},
    };
    // Each value is a driver's largest supported sample count, listed in the same order as the
    // columns of samples.
    const unsigned drivers[] = {8, 4, 2, 0};
    // The table follows the rule min(driver, max), which throws when it falls below required; for
    // example, required 2 and max 8 on a driver of 4 gives min(4, 8) = 4, which is at least 2,
    // while the same pair on a driver of 0 gives 0 < 2 and throws.
    for (const auto &c: cases)
        for (unsigned d = 0; d < 4; ++d) {
            // The inner EXPECT runs only when choose_samples returns; on a throw, thrown_text
            // catches the invalid_operation and returns its message, which the next line compares
            // with "PipelineBuilder::build".
            const std::string text = thrown_text<invalid_operation>([&] {
                EXPECT_EQ(int(PipelineBuilder::choose_samples(drivers[d], c.required, c.max)), c.samples[d])
                    << c.required << " " << c.max << " on " << drivers[d];
            });
            EXPECT_EQ(text, c.samples[d] < 0 ? "PipelineBuilder::build" : Testing::nothing_thrown)
                << c.required << " " << c.max << " on " << drivers[d];
        }
}

} // namespace
} // namespace Orv::GL
