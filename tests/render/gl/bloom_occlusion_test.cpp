// Bloom and ambient occlusion: their uniforms, textures and a pass-through
// read back from GL.

#include "crease_scene.h"
#include "postfx_testing.h"

#include "datafile/parser.h"
#include "gl/programs/uniform.h"
#include "gl/render/ambient_occlusion.h"
#include "gl/render/bloom.h"
#include "gl/render/depth_test.h"
#include "gl/render/pipeline.h"
#include "gl/scene/camera.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace Orv::GL {
namespace {

class PostEffects: public Orv::Testing::GLTest {};

// An array of N-float elements.
template<class T, unsigned N>
std::vector<float> array_floats(const ProgramData &data, const std::string &name)
{
    // The reference dynamic_cast throws std::bad_cast if the uniform has another type; each
    // element holds N floats, so 16 three-vectors give 48 floats.
    const auto &u = dynamic_cast<const UniformArray<T> &>(data.get_uniform(name));
    const float *v = u.get_values();
    return {v, v + u.size() * N};
}

std::vector<float> factors(const Bloom &bloom)
{
    return array_floats<UniformScalar<float>, 1>(bloom.get_shader_data(), "factors");
}

std::vector<float> points(const AmbientOcclusion &ao)
{
    return array_floats<UniformVector<float, 3>, 3>(ao.get_shader_data(), "sample_points");
}

int int_value(const ProgramData &data, const std::string &name)
{
    return dynamic_cast<const UniformScalar<int> &>(data.get_uniform(name)).get_value();
}

void BloomFactors()
{
    Bloom bloom(8, 8);
    const struct {
        float radius;
        int size;
    } cases[] = {{2.0f, 6}, {10.0f, 9}, {0.3f, 0}, {1.0f / 3.0f, 1},
                 // Three times these is past any int: the cap comes first.
                 {7.2e8f, 9}, {2147483648.0f, 9}, {3.4028235e38f, 9}};
    // The expected sizes follow three times the radius cut to an integer and capped at 9: 2 gives
    // 6, 0.3 gives 0, 1/3 gives 1 and 10 gives 9.
    for (const auto &c: cases) {
        bloom.set_radius(c.radius);
        EXPECT_EQ(int_value(bloom.get_shader_data(), "size"), c.size) << c.radius;
        const auto f = factors(bloom);
        // 2 * size + 1 factors with the centre at index size; the loop checks that they are
        // symmetric, peak at the centre and sum to 1.
        ASSERT_EQ(f.size(), 2u * c.size + 1) << c.radius;
        float sum = 0;
        for (std::size_t i = 0; i < f.size(); ++i) {
            EXPECT_FLOAT_EQ(f[i], f[f.size() - 1 - i]);
            EXPECT_LE(f[i], f[c.size]);
            sum += f[i];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6);
    }
    bloom.set_radius(2.0f);
    EXPECT_NEAR(factors(bloom)[6], 0.199676f, 1e-6);
    // Zero, negative, infinite and NaN radii are all rejected, and the check after the loop shows
    // the size from radius 2 is kept.
    for (float bad: {0.0f, -1.0f, INFINITY, -INFINITY, NAN})
        EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { bloom.set_radius(bad); }), "Bloom::set_radius");
    EXPECT_EQ(int_value(bloom.get_shader_data(), "size"), 6);
    // Strength is accepted at both ends of 0 to 1; 1.5 is rejected.
    EXPECT_NO_THROW(bloom.set_strength(0.0f));
    EXPECT_NO_THROW(bloom.set_strength(1.0f));
    EXPECT_EQ(Orv::Testing::thrown_text<std::invalid_argument>([&] { bloom.set_strength(1.5f); }), "Bloom::set_strength");
}

void BloomStrengthZeroKeepsTheInput()
{
    Testing::Source source(16, 8);
    Testing::Image input;
    for (unsigned i = 0; i < 16 * 8; ++i)
        input.insert(input.end(), {float(i % 7), float(i % 5) * 0.25f, 0.5f});
    source.set_color(input);
    Bloom bloom(16, 8);
    bloom.set_strength(0.0f);
    EXPECT_EQ(Testing::run(bloom, source), input);
}

// A single bright pixel spreads as the product of the factors, as far as
// the radius reaches: the constructor's, then radii set later (each size
// has a blur program of its own).
void BloomSpreadsASinglePixel()
{
    // The bright pixel sits at (16, 15), so the 15 by 15 window checked around it stays inside the
    // 32 by 32 image.
    const unsigned w = 32, h = 32, cx = 16, cy = 15;
    Testing::Source source(w, h);
    Testing::Image input(3 * w * h, 0.0f);
    for (unsigned k = 0; k < 3; ++k)
        input[3 * (cy * w + cx) + k] = 10.0f;
    source.set_color(input);
    Bloom bloom(w, h);
    // 0 stands for the radius the constructor set.
    for (float radius: {0.0f, 1.0f, 0.3f, 2.0f}) {
        if (radius > 0.0f)
            bloom.set_radius(radius);
        const int size = int_value(bloom.get_shader_data(), "size");
        const auto f = factors(bloom);
        const auto out = Testing::run(bloom, source);
        for (int dy = -7; dy <= 7; ++dy)
            for (int dx = -7; dx <= 7; ++dx) {
                const float got = out[3 * ((cy + dy) * w + cx + dx)];
                float expected = 0.0f;
                if (std::abs(dx) <= size && std::abs(dy) <= size)
                    expected = 10.0f * 0.2f * f[dx + size] * f[dy + size] + (dx == 0 && dy == 0 ? 8.0f : 0.0f);
                // The tolerance is 0.2 percent of the expected value plus a small floor for pixels
                // expected to be 0.
                EXPECT_NEAR(got, expected, 2e-3f * expected + 1e-5f) << radius << ": " << dx << ", " << dy;
            }
    }
}

void OcclusionKernelAndRotate()
{
    const auto k16 = AmbientOcclusion::make_kernel(16);
    EXPECT_NEAR(k16[0], 0.015412f, 1e-6);
    EXPECT_NEAR(k16[1], -0.063103f, 1e-6);
    EXPECT_NEAR(k16[2], -0.076030f, 1e-6);
    for (int n: {1, 2, 16, 32}) {
        const auto k = AmbientOcclusion::make_kernel(n);
        ASSERT_EQ(k.size(), 3u * n);
        // For every count the last kernel point has length 1, and when there is more than one
        // point the first has length 0.1.
        const float last = std::hypot(k[3 * n - 3], k[3 * n - 2], k[3 * n - 1]);
        EXPECT_NEAR(last, 1.0f, 1e-6) << n;
        if (n > 1) {
            EXPECT_NEAR(std::hypot(k[0], k[1], k[2]), 0.1f, 1e-6) << n;
        }
    }

    AmbientOcclusion ao(8, 8);
    unsigned char texels[64];
    ::glBindTexture(GL_TEXTURE_2D, ao.get_rotate_texture().get_id());
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    ::glBindTexture(GL_TEXTURE_2D, 0);
    const unsigned char expected[16] = {255, 127, 128, 0, 237, 192, 63, 255, 24, 51, 204, 0, 226, 47, 208, 255};
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(texels[i], expected[i]) << i;
}

void OcclusionSamples()
{
    AmbientOcclusion ao(8, 8);
    const auto made = points(ao);
    ao.set_n_samples(16);
    // Setting 16 reproduces the constructor's points exactly.
    EXPECT_EQ(points(ao), made);
    ao.set_n_samples(32);
    EXPECT_EQ(int_value(ao.get_shader_data(), "n_samples"), 32);
    // Counts run from 1 to 32. The failed calls leave 32 in place, hence 96 floats.
    for (int bad: {0, 33})
        EXPECT_EQ(Orv::Testing::thrown_text<std::out_of_range>([&] { ao.set_n_samples(bad); }),
                  "AmbientOcclusion::set_n_samples");
    EXPECT_EQ(points(ao).size(), 96u);
    ao.set_n_samples(1);
    const auto one = points(ao);
    EXPECT_NEAR(std::hypot(one[0], one[1], one[2]), 1.0f, 1e-6);

    // Without a camera the inverse projection stays the identity.
    Testing::Source source(8, 8);
    source.set_color(Testing::Image(3 * 64, 0.5f));
    // Depth 1 everywhere and no camera; the output must still be free of NaN.
    source.set_depth(std::vector<float>(64, 1.0f));
    const auto out = Testing::run(ao, source);
    for (float v: out)
        EXPECT_FALSE(std::isnan(v));
    const auto &inverse = dynamic_cast<const UniformMatrix<float, 4, 4> &>(ao.get_shader_data().get_uniform("inverse_projection"));
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_EQ(inverse.get_values()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    AmbientOcclusion::Template tmpl;
    const std::string text = "samples 40; size_divisor 2;";
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "text");
    AmbientOcclusion::Template::Loader loader(tmpl);
    loader.load(parser);
    // The loader accepts 40; only create, through set_n_samples, rejects it.
    EXPECT_EQ(tmpl.n_samples, 40u);
    EXPECT_EQ(Orv::Testing::thrown_text<std::out_of_range>([&] { delete tmpl.create(64, 64); }),
              "AmbientOcclusion::set_n_samples");
    tmpl.n_samples = 8;
    // With size_divisor 2, 64 by 33 gives a 32 by 16 occlusion target; 33 / 2 rounds down.
    std::unique_ptr<AmbientOcclusion> small(tmpl.create(64, 33));
    EXPECT_EQ(small->get_occlusion_target().get_width(), 32u);
    EXPECT_EQ(small->get_occlusion_target().get_height(), 16u);
}

constexpr unsigned crease_width = 128, crease_height = 96;

// The white crease through a pipeline ending in the post-processor, read
// back from a float output.
Testing::Image crease_image(PostProcessor &processor, const Camera &camera)
{
    Program white(Testing::white_vertex, Testing::white_fragment);
    Testing::Crease scene(white);
    Pipeline pipeline(crease_width, crease_height, true);
    pipeline.add_pass("", scene).set_depth_test(&DepthTest::lequal());
    pipeline.add_postprocessor(processor);
    pipeline.set_camera(&camera);
    RenderTarget output(crease_width, crease_height, (RENDER_COLOR, RGBA32F));
    Testing::Image image(3 * crease_width * crease_height);
    // The float target is bound for the whole frame, so the pipeline's final output lands there;
    // glReadPixels then reads 3 floats per pixel, bottom row first.
    BindRestore<Framebuffer> bound(&output.get_framebuffer());
    pipeline.render_frame();
    ::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    ::glReadPixels(0, 0, crease_width, crease_height, GL_RGB, GL_FLOAT, image.data());
    return image;
}

// The crease through a pipeline ending in the occlusion, into a float
// output: the white floor and wall come out as the occlusion factor. The
// sky above the wall has the depth 1.
void OcclusionDarkensACrease()
{
    constexpr unsigned width = crease_width, height = crease_height;
    Camera camera;
    Testing::Crease::place(camera, 4.0f / 3.0f);
    AmbientOcclusion ao(width, height);
    const Testing::Image image = crease_image(ao, camera);
    int nans = 0;
    for (float v: image)
        nans += std::isnan(v);
    EXPECT_EQ(nans, 0);

    // Mean red over the pixels of world points from x = -2 to 2.
    const auto mean_red = [&](float y, float z) {
        float sum = 0;
        int n = 0;
        for (float x = -2; x <= 2; x += 0.25f) {
            const auto ndc = camera.project(Camera::Vector3(x, y, z));
            // NDC from -1 to 1 maps to pixels 0 to width; an x of 0 gives column 64.
            const int px = static_cast<int>((ndc.x * 0.5f + 0.5f) * width);
            const int py = static_cast<int>((ndc.y * 0.5f + 0.5f) * height);
            sum += image[3 * (py * width + px)];
            ++n;
        }
        return sum / n;
    };
    const float open = mean_red(0, -1.5f);
    EXPECT_GT(open, 0.9f) << "open floor";
    // Two samples along the crease, one on the floor and one on the wall, must each be darker than
    // 0.9 of the open floor's mean.
    for (const auto &[y, z]: {std::pair(0.0f, -2.95f), std::pair(0.05f, -3.0f)})
        EXPECT_LT(mean_red(y, z), 0.9f * open) << "along the crease at y " << y << ", z " << z;
    EXPECT_EQ(image[3 * (width * height - 1)], 0.0f) << "the sky keeps the clear colour";
}

// The two passes built straight from their modules, which read the count
// from "n_samples", over an occlusion's shader data and rotate texture.
class ModuleOcclusion: public PostProcessor {
public:
    // Unit 2 holds the occlusion target and unit 3 the rotate texture, fixed at construction;
    // colour and depth go to units 0 and 1 on every render.
    explicit ModuleOcclusion(const AmbientOcclusion &ao) :
        ao(ao), target(crease_width, crease_height, (RENDER_COLOR, RED))
    {
        target.set_texture_filter(LINEAR);
        texturing.attach(2, target.get_target_texture(0));
        texturing.attach(3, ao.get_rotate_texture());
    }

    void render(Renderer &renderer, const Texture &color, const Texture &depth) override
    {
        texturing.attach(0, color);
        texturing.attach(1, depth);
        // The occlude pass must fill the target before combine samples it on unit 2; combine then
        // draws into whatever framebuffer the caller bound, and pop_state undoes the texturing and
        // program.
        renderer.push_state();
        renderer.set_texturing(&texturing);
        renderer.set_shader_program(&occlude, &ao.get_shader_data());
        {
            BindRestore<Framebuffer> bound(&target.get_framebuffer());
            get_fullscreen_quad().draw(renderer);
        }
        renderer.set_shader_program(&combine);
        get_fullscreen_quad().draw(renderer);
        renderer.pop_state();
    }

private:
    // Held by reference: the AmbientOcclusion must outlive this object.
    const AmbientOcclusion &ao;
    RenderTarget target;
    Texturing texturing;
    Program occlude{"ambientocclusion_occlude.glsl"};
    Program combine{"ambientocclusion_combine.glsl"};
};

// The occlusion runs a pass built for its sample count, which must give
// the picture of the pass that reads the count, bit for bit, whichever
// count was set last.
void OcclusionPassFollowsTheSampleCount()
{
    Camera camera;
    Testing::Crease::place(camera, 4.0f / 3.0f);
    AmbientOcclusion ao(crease_width, crease_height);
    ModuleOcclusion reference(ao);
    Testing::Image first;
    // Counts change and then return to 16, so only the last image must equal the first; a pass
    // left over from an earlier count would break that, or the match with the reference.
    for (int n: {16, 1, 5, 32, 16}) {
        ao.set_n_samples(n);
        // Also sets the inverse projection that the reference reads.
        const Testing::Image image = crease_image(ao, camera);
        EXPECT_TRUE(image == crease_image(reference, camera)) << n;
        if (first.empty())
            first = image;
        else
            EXPECT_EQ(image == first, n == 16) << n;
    }
}

// Each expansion registers all seven scenarios under PostEffects with the suffix appended to their
// names; the bodies are the same for both.
#define POST_EFFECTS_SCENARIO(suffix) \
    TEST_F(PostEffects, BloomFactors##suffix) { BloomFactors(); } \
    TEST_F(PostEffects, BloomStrengthZeroKeepsTheInput##suffix) { BloomStrengthZeroKeepsTheInput(); } \
    TEST_F(PostEffects, BloomSpreadsASinglePixel##suffix) { BloomSpreadsASinglePixel(); } \
    TEST_F(PostEffects, OcclusionKernelAndRotate##suffix) { OcclusionKernelAndRotate(); } \
    TEST_F(PostEffects, OcclusionSamples##suffix) { OcclusionSamples(); } \
    TEST_F(PostEffects, OcclusionDarkensACrease##suffix) { OcclusionDarkensACrease(); } \
    TEST_F(PostEffects, OcclusionPassFollowsTheSampleCount##suffix) { OcclusionPassFollowsTheSampleCount(); }

POST_EFFECTS_SCENARIO(Core)
POST_EFFECTS_SCENARIO(Compatibility)

} // namespace
} // namespace Orv::GL
