// Pipelines built from templates on a real context: passes of bound slots,
// the driver's samples, bound and made post-processors, what a failing
// build leaves, and a multisampled frame shown in a window view.

#include "../counting_postproc.h"
#include "gl_harness.h"

#include "core/exceptions.h"
#include "gl/exceptions.h"
#include "gl/framebuffer.h"
#include "gl/render/bloom.h"
#include "gl/render/depth_test.h"
#include "gl/render/pipeline.h"
#include "gl/render/pipeline_builder.h"
#include "gl/render/pipeline_template.h"
#include "gl/render/renderable.h"
#include "gl/renderbuffer.h"
#include "gl/scene/window_view.h"
#include "support/thrown.h"

#include <GL/glx.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace Orv::GL {
namespace {

using Testing::CountingPost;
using Testing::load_pipe;
using Testing::thrown_text;
using PipelineBuild = Testing::GLTest;

// Fills the bound framebuffer's colour buffer without touching the clear
// values the view relies on.
struct Fill: Renderable {
    // Each channel is a multiple of 0.2, so the window reads back exact bytes: 0.2, 0.4 and 0.6 of
    // 255 are 0x33, 0x66 and 0x99.
    float rgba[4] = {0.2f, 0.4f, 0.6f, 1};

    // Ignores both the renderer and the tag, and clears draw buffer 0 of whatever framebuffer is
    // bound to rgba, so glClearColor is never changed.
    void render(Renderer &, const Tag &) const override
    {
        // The entry point is looked up through GLX on the first call only and kept in the
        // function-local static for every later render.
        static const auto fill = reinterpret_cast<PFNGLCLEARBUFFERFVPROC>(
            glXGetProcAddress(reinterpret_cast<const GLubyte *>("glClearBufferfv")));
        fill(GL_COLOR, 0, rgba);
    }
};

// Registers the counting_post keyword before parsing, so template text can name it. The caller
// then owns the parsed template.
std::unique_ptr<PipelineTemplate> templ_of(const std::string &text)
{
    Testing::register_counting_post();
    auto templ = std::make_unique<PipelineTemplate>();
    load_pipe(*templ, text);
    return templ;
}

TEST_F(PipelineBuild, PassesOfBoundSlotsShareTheTemplatesStates)
{
    // The template has two passes, but only the "scene" slot gets bound below, so each built
    // pipeline holds just pass "main"; the pass whose slot is left empty is not built.
    const auto templ = templ_of("pass \"main\" \"scene\" { blend ONE ONE; depth_test \"lequal\"; lighting { }; };\n"
                                "pass \"top\" \"overlay\" { blend \"alpha\"; };\n"
                                "counting_post;\n");
    PipelineBuilder builder(*templ);
    Fill scene;
    // Binding a slot the template does not declare throws key_error, and its text is the name in
    // quotes.
    EXPECT_EQ(thrown_text<key_error>([&] { builder.set_renderable("nothing", scene); }), "\"nothing\"");
    CountingPost stray;
    // An empty name gets the same treatment, so the text is just the two quotes.
    EXPECT_EQ(thrown_text<key_error>([&] { builder.set_postprocessor("", stray); }), "\"\"");
    builder.set_renderable("scene", scene);

    // The counter is static and shared with earlier tests, so only the difference from this
    // snapshot is checked.
    const int created = CountingPost::Template::created;
    // The first build makes a pipeline of its own size, and the second wraps the system
    // framebuffer. Each makes one counting_post from the template, hence two more.
    std::unique_ptr<Pipeline> a(builder.build(64, 48)), b(builder.build(Framebuffer::system()));
    EXPECT_EQ(CountingPost::Template::created, created + 2);
    const PipelineTemplate::Pass &source = templ->get_passes()[0];
    for (const Pipeline *built: {a.get(), b.get()}) {
        ASSERT_EQ(built->get_passes().size(), 1u);
        const Pipeline::Pass &pass = built->get_passes().front();
        EXPECT_EQ(pass.tag, Tag("main"));
        EXPECT_EQ(pass.renderable, &scene);
        // Pointer equality shows that the pass uses the template's own blend and lighting objects
        // rather than copies of them.
        EXPECT_EQ(pass.blend, source.blend.get());
        // The named test "lequal" resolves to the shared DepthTest::lequal() instance, not to one
        // owned by the template.
        EXPECT_EQ(pass.depth_test, &DepthTest::lequal());
        EXPECT_EQ(pass.lighting, source.lighting.get());
        EXPECT_EQ(pass.clipping, nullptr);
        ASSERT_EQ(built->get_postprocessors().size(), 1u);
    }
    // Each pipeline gets its own post-processor, made from the same template.
    EXPECT_NE(a->get_postprocessors()[0].get(), b->get_postprocessors()[0].get());
    // The system-framebuffer build takes its size from that framebuffer, here 64 by 48.
    EXPECT_EQ(b->get_width(), 64u);
    EXPECT_EQ(b->get_height(), 48u);
}

TEST_F(PipelineBuild, SamplesOnThisDriver)
{
    // The expected sample counts below hold only where the driver's maximum is 4.
    ASSERT_EQ(Renderbuffer::get_max_samples(), 4u) << "llvmpipe reports 4";
    // A single count of 4 is met exactly, and the pair "2 8" settles at the driver's maximum of 4.
    // Each case gets a fresh template and builder.
    for (const auto &[text, samples]: {std::pair{"multisample 4;", 4u}, std::pair{"multisample 2 8;", 4u}}) {
        std::unique_ptr<Pipeline> built(PipelineBuilder(*templ_of(text)).build(64, 48));
        EXPECT_EQ(built->get_multisample(), samples) << text;
        // Whenever the sample count is above zero, a multisample target is made.
        EXPECT_NE(built->get_multisample_target(), nullptr) << text;
    }
    // 8 as the only allowed count is more than the driver offers, so the build throws.
    const auto too_many = templ_of("hdr true; multisample 8;");
    // A caller-owned pipeline is passed in, so its state can be inspected after the failure.
    Pipeline pipeline(64, 48);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { PipelineBuilder(*too_many).build(pipeline); }),
              "PipelineBuilder::build");
    // hdr is still applied although the sample check fails, and the sample count stays 0.
    EXPECT_TRUE(pipeline.get_hdr());
    EXPECT_EQ(pipeline.get_multisample(), 0u);
}

// Run without GL_EXT_framebuffer_multisample.
TEST_F(PipelineBuild, SamplesWithoutMultisampling)
{
    // Needs a context where the maximum sample count is 0.
    ASSERT_EQ(Renderbuffer::get_max_samples(), 0u);
    // The range "0 4" admits zero, so building without multisampling succeeds with 0 samples.
    std::unique_ptr<Pipeline> built(PipelineBuilder(*templ_of("multisample 0 4;")).build(64, 48));
    EXPECT_EQ(built->get_multisample(), 0u);
    // A minimum of 1 cannot be met when the driver offers 0 samples.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { PipelineBuilder(*templ_of("multisample 1 4;")).build(64, 48); }),
              "PipelineBuilder::build");
}

TEST_F(PipelineBuild, BoundPostProcessorReplacesTheSlotsTemplate)
{
    // The template declares two named slots with templates, one named slot without one, and one
    // anonymous post-processor, in that order.
    const auto templ = templ_of("postprocessor \"grade\" { counting_post; };\n"
                                "postprocessor \"empty\";\n"
                                "postprocessor \"other\" { counting_post; };\n"
                                "counting_post;\n");
    PipelineBuilder builder(*templ);
    CountingPost grade, empty;
    builder.set_postprocessor("grade", grade);
    builder.set_postprocessor("empty", empty);

    const int created = CountingPost::Template::created;
    std::unique_ptr<Pipeline> built(builder.build(64, 48));
    // The bound "grade" replaces its template, so only "other" and the anonymous one are made: two
    // more.
    EXPECT_EQ(CountingPost::Template::created, created + 2);
    const auto &posts = built->get_postprocessors();
    // The order of declaration is kept: grade, empty, other, then the anonymous one.
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0].get(), &grade);
    EXPECT_EQ(posts[1].get(), &empty);
    // The top bit of the count word is set for a bound entry and clear for one the builder made.
    EXPECT_NE(posts[0].count_word() & 0x80000000u, 0u) << "a bound post-processor is not owned";
    EXPECT_EQ(posts[2].count_word() & 0x80000000u, 0u);

    // Unbound, a slot falls back to its template; without one it adds
    // nothing.
    PipelineBuilder unbound(*templ);
    // With nothing bound, grade, other and the anonymous one are made (3 more, 5 in all). The
    // "empty" slot has no template, so 3 entries remain.
    std::unique_ptr<Pipeline> plain(unbound.build(64, 48));
    EXPECT_EQ(CountingPost::Template::created, created + 5);
    EXPECT_EQ(plain->get_postprocessors().size(), 3u);
}

TEST_F(PipelineBuild, FailingBuildsKeepOrDeleteTheirPipeline)
{
    // A file can no longer give the bloom a strength its setter refuses;
    // code still can.
    const auto templ = templ_of("counting_post;\nbloom;\n");
    // This sets the strength directly on the parsed bloom template. Index 1 is used because
    // counting_post is declared first.
    dynamic_cast<Bloom::Template &>(*templ->get_postprocessors()[1].postproc_template).strength = 2;
    PipelineBuilder builder(*templ);
    // A new pipeline goes with the error (the leak check sees it).
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { delete builder.build(64, 48); }), "Bloom::set_strength");
    // A caller-owned pipeline survives the throw.
    Pipeline given(64, 48);
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { builder.build(given); }), "Bloom::set_strength");
    // It keeps what was added before the bloom failed, which is the one counting_post.
    EXPECT_EQ(given.get_postprocessors().size(), 1u);
}

TEST_F(PipelineBuild, DestroyedTemplateUnbindsItsOwnDepthTest)
{
    // A test given as GREATER is owned by the template, unlike the shared lequal instance.
    auto templ = templ_of("pass \"main\" \"scene\" { depth_test GREATER; };");
    // Binding the test enables GL_DEPTH_TEST and makes it the current depth test.
    templ->get_passes()[0].depth_test->bind();
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Destroying the template destroys its depth test, which unbinds itself: the depth test is
    // disabled and nothing is current.
    templ.reset();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(DepthTest::current(), nullptr);
}

TEST_F(PipelineBuild, MultisampledFrameReachesTheWindow)
{
    // The window must be shown before its pixels can be read back.
    ASSERT_TRUE(screen().show());
    const auto templ = templ_of("multisample 4; pass \"main\" \"scene\";");
    WindowView view(screen().window, screen().context);
    PipelineBuilder builder(*templ);
    Fill scene;
    builder.set_renderable("scene", scene);
    // Building for the view sizes the pipeline to the window, and the template asks for 4 samples.
    std::unique_ptr<Pipeline> pipeline(builder.build(view));
    EXPECT_EQ(pipeline->get_multisample(), 4u);
    view.set_content(pipeline.get());
    // Fill clears the multisampled target, which must then be resolved and reach the window.
    view.render();
    // 0.2, 0.4 and 0.6 give 0x33, 0x66 and 0x99. Two pixels far apart check that the whole frame
    // was filled.
    EXPECT_EQ(screen().window_pixel(10, 10), 0x336699u);
    EXPECT_EQ(screen().window_pixel(60, 40), 0x336699u);
}

} // namespace
} // namespace Orv::GL
