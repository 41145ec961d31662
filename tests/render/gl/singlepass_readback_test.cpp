// "singlepass" drawn on the driver with each feature and read back, pixel
// by pixel against the same lighting model worked out on the CPU: a quad
// facing the camera at z = -2, the renderer's, material's, lighting's and
// light's default values, and uniforms set through program reflection.

#include "gl_harness.h"
#include "../shaderlib_modules.h"
#include "shaderlib_gl.h"

#include "core/vector.h"
#include "gl/buffer.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/ext_framebuffer_object.h"
#include "gl/programs/program.h"
#include "gl/programs/uniform.h"
#include "gl/programs/uniform_block.h"
#include "gl/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Vec3 = LinAl::Vector<float, 3>;
using Vec4 = LinAl::Vector<float, 4>;
using SinglepassReadback = Testing::GLTest;

// Bits of Testing::singlepass_switches().
enum : unsigned {
    VERTEX_COLOR = 1,
    LIGHTING = 2,
    SPECULAR = 4,
    SKY = 8,
    FOG = 16,
    DIFFUSE_MAP = 32,
    NORMAL_MAP = 64,
    SHADOW_MAP = 128,
    ENVIRONMENT_MAP = 256
};

// The framebuffer is 8 × 8 pixels. The test puts pixel centres at eye x, y = (column + 0.5) × 2 /
// 8 − 1, which gives −0.875, −0.625, …, 0.875.
constexpr int side = 8;
// The check is an absolute bound per channel, about 0.0078. It is compared against float readback,
// so it is not a count of 8-bit steps.
constexpr float tolerance = 2.0f / 255.0f;
// `expected` returns this colour for clipped pixels, so it must differ from any lit or textured
// result that a clipped case could produce.
const Vec4 clear_color(0.25f, 0.5f, 0.75f, 0.125f);

// What a case changes from the defaults of the renderer, the material, the
// lighting and its light.
struct Scene {
    unsigned features = 0;
    // Only a value above zero turns on clipping, both in the model and in `draw`. The default −1
    // is still passed on to the program builder.
    int clip_planes = -1;
    // w = 0 makes the light directional. `vertex_stage` then gets (0, 0, 1) at every corner,
    // because the eye position is scaled by w.
    Vec4 light_position{0.0f, 0.0f, 1.0f, 0.0f};
    Vec4 material_specular{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0;
    Vec3 zenith{0.0f, 0.0f, 1.0f};
    Vec4 fog_color{0.0f, 0.0f, 0.0f, 0.0f};
    float fog_density = 0;
    // With darkness 0, `shadow_intensity` stays 1 whatever the depth comparison gives.
    float darkness = 0;
    Vec3 tangent{1.0f, 0.0f, 0.0f};
    Vec3 binormal{0.0f, 1.0f, 0.0f};
    // This decodes to the normal (0, 0, 1), which is the same as `normal_attribute`. A
    // normal-mapped case with this texel therefore lights like an unmapped one.
    Vec4 normal_texel{0.5f, 0.5f, 1.0f, 1.0f};
};

const Vec4 material_ambient(0.2f, 0.2f, 0.2f, 1.0f);
const Vec4 material_diffuse(0.8f, 0.8f, 0.8f, 1.0f);
const Vec4 ambient_color(0.2f, 0.2f, 0.2f, 1.0f);
const Vec4 sky_color(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 light_color(1.0f, 1.0f, 1.0f, 1.0f);
const Vec3 normal_attribute(0.0f, 0.0f, 1.0f);
// The dot product with an eye vertex is just its x. The plane removes the left half of the quad,
// where x < 0.
const Vec4 clip_equation(1.0f, 0.0f, 0.0f, 0.0f);

// The quad in the order of a triangle strip, with a colour per corner.
const std::array<std::array<float, 2>, 4> corners{{{-1, 1}, {-1, -1}, {1, 1}, {1, -1}}};
const std::array<Vec4, 4> corner_colors{Vec4(1.0f, 0.5f, 0.25f, 1.0f), Vec4(0.5f, 1.0f, 0.0f, 0.5f),
                                        Vec4(0.0f, 0.25f, 1.0f, 0.75f), Vec4(1.0f, 1.0f, 1.0f, 0.25f)};
// 2×2 texels, bottom row first.
const std::array<Vec4, 4> diffuse_texels{Vec4(1.0f, 0.5f, 0.25f, 1.0f), Vec4(0.5f, 1.0f, 0.75f, 0.5f),
                                         Vec4(0.25f, 0.75f, 1.0f, 0.75f), Vec4(1.0f, 1.0f, 0.5f, 0.25f)};
// The left column lies in front of the depth the shadow matrix gives.
const std::array<float, 4> depth_texels{0.25f, 1.0f, 0.25f, 1.0f};
// +X, -X, +Y, -Y, +Z, -Z.
const std::array<Vec4, 6> cube_faces{Vec4(1.0f, 0.0f, 0.0f, 1.0f), Vec4(0.0f, 1.0f, 0.0f, 1.0f),
                                     Vec4(0.0f, 0.0f, 1.0f, 1.0f), Vec4(1.0f, 1.0f, 0.0f, 1.0f),
                                     Vec4(0.25f, 0.5f, 0.125f, 1.0f), Vec4(1.0f, 0.0f, 1.0f, 1.0f)};

// Eye x and y in [-1, 1] fill the viewport; z = -2 lands at depth 0.
const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -2, 1};
// Eye x and y to texture coordinates, any depth to 0.5.
const float shadow_matrix[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1};
const float identity3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const float identity4[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// These helpers are component-wise, so the model needs nothing from the vector library beyond
// `dot`, +, − and scaling.
Vec3 xyz(const Vec4 &v) { return Vec3(v.x, v.y, v.z); }
Vec3 times(const Vec3 &a, const Vec3 &b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }
Vec4 times(const Vec4 &a, const Vec4 &b) { return Vec4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }
Vec3 normalize(const Vec3 &v) { return v / std::sqrt(dot(v, v)); }
Vec3 mix(const Vec3 &a, const Vec3 &b, float t) { return a * (1 - t) + b * t; }

// What the vertex stage hands on, interpolated.
struct Varyings {
    Vec4 eye_vertex;
    Vec3 incident_dir;
    Vec3 light_dir;
    Vec3 tbn_zenith_dir;
    Vec3 shadow_coord;
    Vec4 texcoord;
    Vec4 color;

    // Scaling and adding every member lets `interpolate` blend whole vertex outputs with
    // barycentric weights.
    Varyings operator*(float w) const
    {
        return {eye_vertex * w, incident_dir * w, light_dir * w, tbn_zenith_dir * w, shadow_coord * w, texcoord * w,
                color * w};
    }
    Varyings operator+(const Varyings &o) const
    {
        return {eye_vertex + o.eye_vertex,     incident_dir + o.incident_dir, light_dir + o.light_dir,
                tbn_zenith_dir + o.tbn_zenith_dir, shadow_coord + o.shadow_coord, texcoord + o.texcoord,
                color + o.color};
    }
};

// A row vector times the matrix of columns tangent, binormal, normal.
Vec3 into_tangent_space(const Scene &s, const Vec3 &v)
{
    // Each direction becomes (v·T, v·B, v·N), the transpose of the TBN matrix applied to v. For an
    // orthonormal frame that is the inverse of the mapping used on reflections in `expected`.
    return Vec3(dot(v, s.tangent), dot(v, s.binormal), dot(v, normal_attribute));
}

Varyings vertex_stage(const Scene &s, int corner)
{
    const Vec4 eye(corners[corner][0], corners[corner][1], -2.0f, 1.0f);
    // This points from the eye to the vertex. It is normalised per corner, and the interpolated
    // value is not renormalised except inside the half vector.
    Vec3 incident = normalize(xyz(eye));
    Vec3 light = normalize(xyz(s.light_position) - xyz(eye) * s.light_position.w);
    if (s.features & NORMAL_MAP) {
        incident = into_tangent_space(s, incident);
        light = into_tangent_space(s, light);
    }
    // The same values the shadow matrix gives for x, y at w = 1: x, y scaled into [0, 1] and depth
    // fixed at 0.5.
    const Vec3 shadow_coord(eye.x * 0.5f + 0.5f, eye.y * 0.5f + 0.5f, 0.5f);
    const Vec4 texcoord(eye.x * 0.5f + 0.5f, eye.y * 0.5f + 0.5f, 0.0f, 1.0f);
    // The zenith is carried into tangent space always. `expected` only uses this copy when the
    // normal map is on.
    return {eye, incident, light, into_tangent_space(s, s.zenith), shadow_coord, texcoord, corner_colors[corner]};
}

// Affine over each triangle of the strip; the two share the diagonal y = x.
Varyings interpolate(const Scene &s, float x, float y)
{
    // The strip's first triangle is corners 0, 1, 2, the upper-left half where y ≥ x. Its weights
    // sum to 1. At (−1, 1) they are (1, 0, 0), and at (−1, −1) they are (0, 1, 0). The projection
    // leaves clip w at 1, so the driver's perspective-correct interpolation matches this affine
    // one.
    if (y >= x)
        return vertex_stage(s, 0) * ((y - x) / 2) + vertex_stage(s, 1) * ((1 - y) / 2) +
               vertex_stage(s, 2) * ((x + 1) / 2);
    // This is the lower-right triangle, corners 1, 2, 3. At (1, −1) the weights are (0, 0, 1).
    return vertex_stage(s, 1) * ((1 - x) / 2) + vertex_stage(s, 2) * ((y + 1) / 2) + vertex_stage(s, 3) * ((x - y) / 2);
}

// This models GL_NEAREST with clamp-to-edge on a texture 2 texels wide. For example, 0.1875 →
// floor(0.375) = 0 and 0.8125 → 1. Exactly 0.5 picks texel 1.
int nearest(float coord) { return std::clamp(static_cast<int>(std::floor(coord * 2)), 0, 1); }

// The largest magnitude picks the axis, and ties go to x, then y, then z. The faces are 1 × 1, so
// only the face matters, never the position on it.
Vec4 cube_lookup(const Vec3 &d)
{
    const float ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    if (ax >= ay && ax >= az)
        return cube_faces[d.x > 0 ? 0 : 1];
    if (ay >= az)
        return cube_faces[d.y > 0 ? 2 : 3];
    return cube_faces[d.z > 0 ? 4 : 5];
}

// The fragment the module should write at eye (x, y), or the clear colour
// where the clip plane removes it.
Vec4 expected(const Scene &s, float x, float y)
{
    const Varyings v = interpolate(s, x, y);
    // The interpolated eye vertex is tested, just as a per-vertex clip distance is interpolated by
    // the driver.
    if (s.clip_planes > 0 && dot(v.eye_vertex, clip_equation) < 0)
        return clear_color;

    const bool mapped = s.features & NORMAL_MAP;
    // In the mapped case the normal is the single texel decoded from [0, 1] to [−1, 1]. It stays
    // in tangent space, where the light, incident and zenith directions were also put.
    const Vec3 normal = mapped ? xyz(s.normal_texel) * 2.0f - Vec3(1.0f, 1.0f, 1.0f) : normal_attribute;
    // Row-major index with the bottom row first, matching the order in which `glTexImage2D` takes
    // `diffuse_texels`.
    const Vec4 diffuse_sample = diffuse_texels[nearest(v.texcoord.y) * 2 + nearest(v.texcoord.x)];

    Vec4 result;
    if (s.features & LIGHTING) {
        float shadow_intensity = 1;
        if (s.features & SHADOW_MAP) {
            // The sampler compares with GL_LEQUAL. Here z is always 0.5, so texels of 0.25 shadow
            // the fragment and texels of 1.0 do not.
            const float depth = depth_texels[nearest(v.shadow_coord.y) * 2 + nearest(v.shadow_coord.x)];
            const float lit = v.shadow_coord.z <= depth ? 1.0f : 0.0f;
            // This blends from 1 when lit to 1 − darkness when shadowed. For example, darkness 0.5
            // gives 0.5, and the shadow case's pixel (1, 4) becomes 0.04 + 0.8 × 0.5 = 0.44.
            shadow_intensity = 1 + (lit - 1) * s.darkness;
        }
        Vec3 ambient = xyz(ambient_color);
        if (s.features & SKY)
            ambient += xyz(sky_color) * (dot(normal, mapped ? v.tbn_zenith_dir : s.zenith) * 0.5f + 0.5f);
        // The light direction is renormalised because blending unit vectors shortens them. A
        // tilted texel (0.8, 0.5, 0.9) decodes to (0.6, 0, 0.8), so diffuse = 0.8 and rgb = 0.04 +
        // 0.64 = 0.68.
        const float diffuse = std::max(dot(normal, normalize(v.light_dir)), 0.0f) * shadow_intensity;
        // With the defaults this is 0.2 × 0.2 + 0.8 × 1 × 1 = 0.84. That is the `lit` value the
        // cases check.
        Vec3 rgb = times(xyz(material_ambient), ambient) + times(xyz(material_diffuse), xyz(light_color)) * diffuse;
        float alpha = material_diffuse.w;
        if (s.features & DIFFUSE_MAP) {
            // The texture scales only ambient plus diffuse. Specular is added afterwards,
            // unscaled.
            rgb = times(rgb, xyz(diffuse_sample));
            alpha *= diffuse_sample.w;
        }
        if (s.features & SPECULAR) {
            // light_dir − incident_dir is the half vector between the light and the direction back
            // to the eye. Both are in whichever space `vertex_stage` put them in.
            const float base = std::max(dot(normalize(v.light_dir - v.incident_dir), normal), 0.0f);
            const float specular = std::pow(base, s.shininess) * shadow_intensity;
            rgb += times(xyz(s.material_specular), xyz(light_color)) * specular;
        }
        result = Vec4(rgb.x, rgb.y, rgb.z, alpha);
    } else {
        // Unlit fragments start from white, so each enabled source multiplies in as it stands.
        result = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
        if (s.features & VERTEX_COLOR)
            result = times(result, v.color);
        if (s.features & DIFFUSE_MAP)
            result = times(result, diffuse_sample);
    }
    if (s.features & ENVIRONMENT_MAP) {
        // This is I − 2(N·I)N, the mirror of the incident direction in the normal.
        Vec3 reflected = v.incident_dir - normal * (2 * dot(normal, v.incident_dir));
        if (mapped)
            reflected = s.tangent * reflected.x + s.binormal * reflected.y + normal_attribute * reflected.z;
        // The cube colour is added to rgb and alpha is left alone. Sums above 1 are kept by the
        // float target, such as (1.25, 1.5, 1.125) at pixel (4, 4), where the +Z face wins.
        result += Vec4(cube_lookup(reflected).x, cube_lookup(reflected).y, cube_lookup(reflected).z, 0.0f);
    }
    if (s.features & FOG) {
        // The factor is exp(z × density). For z = −2 and density 0.5 that is e⁻¹, and it weights
        // the lit colour against the fog colour. Alpha is kept.
        const Vec3 rgb = mix(xyz(s.fog_color), xyz(result), std::exp(v.eye_vertex.z * s.fog_density));
        result = Vec4(rgb.x, rgb.y, rgb.z, result.w);
    }
    return result;
}

// Values by uniform name, given to whichever blocks a linked program has.
class ShaderValues {
public:
    // Every value is built up front and keyed by the uniform name a program reports. Members named
    // with a "." or "[0]" must match those reported names exactly.
    explicit ShaderValues(const Scene &s)
    {
        matrix4("projection_matrix", projection);
        matrix4("eye_world_matrix", identity4);
        matrix4("eye_obj_matrix", identity4);
        values["eye_obj_normal_matrix"] = std::make_unique<UniformMatrix<float, 3, 3>>(identity3);
        vec4("material.ambient", material_ambient);
        vec4("material.diffuse", material_diffuse);
        vec4("material.specular", s.material_specular);
        vec4("material.emission", Vec4(0.0f, 0.0f, 0.0f, 1.0f));
        real("material.shininess", s.shininess);
        real("reflectivity", 0);
        vec4("ambient_color", ambient_color);
        vec4("sky_color", sky_color);
        vec3("eye_zenith_dir", s.zenith);
        vec3("eye_sky_dir", s.zenith);
        real("horizon_limit", 0);
        vec4("fog_color", s.fog_color);
        real("fog_density", s.fog_density);
        vec4("light_sources[0].position", s.light_position);
        vec4("light_sources[0].diffuse", light_color);
        vec4("light_sources[0].specular", light_color);
        real("shadow_darkness", s.darkness);
        matrix4("shd_eye_matrix", shadow_matrix);
        values["env_eye_matrix"] = std::make_unique<UniformMatrix<float, 3, 3>>(identity3);
        vec4("clip_planes[0].equation", clip_equation);
        // The position in this list is the texture unit. It matches units 0 to 3 in
        // `Canvas::make_textures`.
        const char *samplers[] = {"diffuse_map", "normal_map", "shadow", "environment"};
        for (int unit = 0; unit < 4; ++unit)
            values[samplers[unit]] = std::make_unique<UniformScalar<int>>(unit);
    }

    // Binds the program and applies a value to every uniform it reports;
    // each uniform without a value fails the test.
    void apply(Program &program)
    {
        // The program is bound first, so the default block's values go to this program.
        program.bind();
        UniformBlock *previous = nullptr;
        for (const auto &[name, info]: program.get_uniform_blocks()) {
            // A block with an empty name is the default block and gets no size. A named block is
            // sized from the program's reported data size.
            auto &block = blocks.emplace_back(info.name.empty() ? std::make_unique<UniformBlock>()
                                                                : std::make_unique<UniformBlock>(info.data_size));
            if (!block->is_default()) {
                // Named blocks are given the one shared buffer along with the named block before
                // them. The default block is skipped and never becomes `previous`.
                block->use_buffer(&buffer, previous);
                previous = block.get();
            }
            for (const Program::UniformInfo *uniform: info.uniforms) {
                const auto value = values.find(uniform->name);
                if (value == values.end())
                    ADD_FAILURE() << "no value for " << uniform->name;
                else
                    block->attach(*uniform, *value->second);
            }
            // Each block is applied after all its uniforms are attached, at the bind point the
            // program reported.
            block->apply(info.bind_point);
        }
    }

private:
    void real(const std::string &name, float v) { values[name] = std::make_unique<UniformScalar<float>>(v); }
    void vec3(const std::string &name, const Vec3 &v)
    {
        const float f[3] = {v.x, v.y, v.z};
        values[name] = std::make_unique<UniformVector<float, 3>>(f);
    }
    void vec4(const std::string &name, const Vec4 &v)
    {
        const float f[4] = {v.x, v.y, v.z, v.w};
        values[name] = std::make_unique<UniformVector<float, 4>>(f);
    }
    void matrix4(const std::string &name, const float *m)
    {
        values[name] = std::make_unique<UniformMatrix<float, 4, 4>>(m);
    }

    // These values are owned here. Blocks reference them through `attach`, so both live as long as
    // this object.
    std::map<std::string, std::unique_ptr<Uniform>> values;
    Buffer buffer{UNIFORM_BUFFER};
    // The blocks are kept after `apply` returns, so they outlive the loop that made them.
    std::vector<std::unique_ptr<UniformBlock>> blocks;
};

// The texture is left bound to `target` on the current unit. Callers set the active unit first and
// upload right after. A nearest minifying filter means no mipmaps are needed for the texture to be
// complete.
GLuint texture(GLenum target)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(target, name);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

// A float framebuffer of side × side pixels, the quad's vertex arrays and
// the four textures on units 0 to 3, for the life of a test.
class Canvas {
public:
    Canvas()
    {
        target = texture(GL_TEXTURE_2D);
        // A float colour target keeps values outside [0, 1] and more than 8 bits, so readback can
        // be held to `tolerance`.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, side, side, 0, GL_RGBA, GL_FLOAT, nullptr);
        glGenFramebuffers(1, &framebuffer);
        // The framebuffer stays bound for the canvas's life, so every draw and read goes to it.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, side, side);
        make_vertices();
    }

    ~Canvas()
    {
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vertex_array);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &vertex_buffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        // Units are unbound from 3 down to 0, which leaves unit 0 active.
        for (unsigned unit = 4; unit-- > 0;) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        glDeleteTextures(1, &target);
    }

    // The normal map's one texel changes from case to case.
    void make_textures(const Vec4 &normal_texel)
    {
        // Textures from the previous case are deleted first, so repeated draws do not pile up
        // names.
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        textures.clear();
        glActiveTexture(GL_TEXTURE0);
        textures.push_back(texture(GL_TEXTURE_2D));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 2, 0, GL_RGBA, GL_FLOAT, diffuse_texels.data());
        glActiveTexture(GL_TEXTURE1);
        textures.push_back(texture(GL_TEXTURE_2D));
        // A 1 × 1 texture: the whole quad samples this one texel.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, &normal_texel);
        glActiveTexture(GL_TEXTURE2);
        textures.push_back(texture(GL_TEXTURE_2D));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 2, 2, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     depth_texels.data());
        // With compare mode on, the shadow sampler returns the result of a GL_LEQUAL comparison
        // against the reference depth rather than the stored depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glActiveTexture(GL_TEXTURE3);
        textures.push_back(texture(GL_TEXTURE_CUBE_MAP));
        // The cube face targets follow +X, −X, +Y, −Y, +Z, −Z in enum order, which is the order of
        // `cube_faces`.
        for (unsigned face = 0; face < 6; ++face)
            glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT,
                         &cube_faces[face]);
        // Unit 0 is left active, as the destructor also leaves it.
        glActiveTexture(GL_TEXTURE0);
    }

    std::vector<Vec4> draw(const Scene &scene)
    {
        // New textures are made per case because the normal texel changes.
        make_textures(scene.normal_texel);
        Program program;
        Testing::link(program, Testing::singlepass_program(scene.features, scene.clip_planes));
        ShaderValues values(scene);
        values.apply(program);
        if (scene.clip_planes > 0)
            glEnable(GL_CLIP_DISTANCE0);
        glClearColor(clear_color.x, clear_color.y, clear_color.z, clear_color.w);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_CLIP_DISTANCE0);
        std::vector<Vec4> pixels(side * side);
        // Rows come back bottom first, so the pixel at (column, row) sits at row × side + column.
        // That is how the test indexes them.
        glReadPixels(0, 0, side, side, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

private:
    void make_vertices()
    {
        // Per vertex: position 4, normal 3, colour 4, tangent 3, binormal
        // 3, texture coordinates 4.
        constexpr int floats = 21;
        // The tangent and binormal slots are written as zeros here. `set_tangent_frame` fills them
        // before each draw.
        std::vector<float> data;
        for (int i = 0; i < 4; ++i) {
            const float x = corners[i][0], y = corners[i][1];
            const Vec4 &c = corner_colors[i];
            data.insert(data.end(), {x, y, -2, 1, 0, 0, 1, c.x, c.y, c.z, c.w, 0, 0, 0, 0, 0, 0,
                                     x * 0.5f + 0.5f, y * 0.5f + 0.5f, 0, 1});
        }
        glGenVertexArrays(1, &vertex_array);
        glBindVertexArray(vertex_array);
        glGenBuffers(1, &vertex_buffer);
        glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        const struct {
            GLuint location;
            GLint size;
            int offset;
        } attributes[] = {{0, 4, 0}, {2, 3, 4}, {3, 4, 7}, {4, 3, 11}, {5, 3, 14}, {8, 4, 17}};
        for (const auto &a: attributes) {
            // The stride is the whole 21-float vertex, so every attribute steps one vertex at a
            // time. The vertex array records these bindings.
            glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, floats * sizeof(float),
                                  reinterpret_cast<const void *>(a.offset * sizeof(float)));
            glEnableVertexAttribArray(a.location);
        }
    }

public:
    // The tangent frame goes in as constant attributes, so that a case can
    // turn it.
    void set_tangent_frame(const Scene &scene)
    {
        glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
        // The same frame goes to all four corners, so interpolation leaves it unchanged across the
        // quad.
        for (int i = 0; i < 4; ++i) {
            const float frame[6] = {scene.tangent.x,  scene.tangent.y,  scene.tangent.z,
                                    scene.binormal.x, scene.binormal.y, scene.binormal.z};
            // The 21 and 11 repeat the stride and tangent offset from `make_vertices`. They must
            // change with that layout. This must run before `draw` for the case's frame to be
            // used.
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>((i * 21 + 11) * sizeof(float)), sizeof frame,
                            frame);
        }
    }

private:
    GLuint target = 0;
    GLuint framebuffer = 0;
    GLuint vertex_array = 0;
    GLuint vertex_buffer = 0;
    std::vector<GLuint> textures;
};

unsigned glsl_version()
{
    const Version v = get_glsl_version();
    // For example, 1.30 becomes 130, the form `cases` compares against.
    return v.major * 100 + v.minor;
}

std::string text_of(const Vec4 &v)
{
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ", " +
           std::to_string(v.w) + ")";
}

bool near(const Vec4 &a, const Vec4 &b)
{
    for (unsigned i = 0; i < 4; ++i)
        if (!(std::abs(a[i] - b[i]) <= tolerance))
            return false;
    return true;
}

struct Case {
    // This is passed to SCOPED_TRACE, so failures name the case.
    const char *name;
    Scene scene;
    // Hand-worked pixels (column, row) that check the model itself.
    std::vector<std::pair<std::array<int, 2>, Vec4>> known;
};

Scene with(unsigned features, void (*change)(Scene &) = nullptr)
{
    Scene s;
    s.features = features;
    // The lambdas in `cases` capture nothing, so they convert to this function pointer.
    if (change)
        change(s);
    return s;
}

// The fog case's red channel: 0.5 + (0.84 − 0.5) × e⁻¹, from a fog colour red of 0.5 and density
// 0.5 at z = −2.
const float fogged = 0.5f + (0.84f - 0.5f) * std::exp(-1.0f);

std::vector<Case> cases()
{
    // 0.2 × 0.2 ambient plus 0.8 × 1 diffuse, with the light along the normal.
    const Vec4 lit(0.84f, 0.84f, 0.84f, 1.0f);
    std::vector<Case> list{
        {"lighting", with(LIGHTING), {{{0, 0}, lit}, {{7, 7}, lit}}},
        {"specular", with(LIGHTING | SPECULAR, [](Scene &s) {
             s.material_specular = Vec4(0.5f, 0.25f, 0.125f, 1.0f);
             s.shininess = 8;
         }), {}},
        {"sky", with(LIGHTING | SKY), {{{3, 3}, Vec4(1.04f, 1.04f, 1.04f, 1.0f)}}},
        {"sky from the side", with(LIGHTING | SKY, [](Scene &s) { s.zenith = Vec3(0.0f, 1.0f, 0.0f); }),
         {{{3, 3}, Vec4(0.94f, 0.94f, 0.94f, 1.0f)}}},
        {"fog", with(LIGHTING | FOG, [](Scene &s) {
             s.fog_color = Vec4(0.5f, 0.25f, 0.0f, 1.0f);
             s.fog_density = 0.5f;
         }), {{{5, 2}, Vec4(fogged, 0.25f + 0.59f * std::exp(-1.0f), 0.84f * std::exp(-1.0f), 1.0f)}}},
        {"vertex colour", with(VERTEX_COLOR), {}},
        {"diffuse map", with(DIFFUSE_MAP), {{{1, 1}, diffuse_texels[0]}, {{6, 6}, diffuse_texels[3]}}},
        {"vertex colour and diffuse map", with(VERTEX_COLOR | DIFFUSE_MAP), {}},
        // The sample scales ambient and diffuse, never the specular term.
        {"lit diffuse map with specular", with(LIGHTING | DIFFUSE_MAP | SPECULAR, [](Scene &s) {
             s.material_specular = Vec4(0.25f, 0.25f, 0.25f, 1.0f);
             s.shininess = 4;
         }), {}},
        {"flat normal map", with(LIGHTING | NORMAL_MAP), {{{2, 5}, lit}}},
        {"tilted normal map", with(LIGHTING | NORMAL_MAP, [](Scene &s) { s.normal_texel = Vec4(0.8f, 0.5f, 0.9f, 1.0f); }),
         {{{2, 5}, Vec4(0.68f, 0.68f, 0.68f, 1.0f)}}},
        // A turned tangent frame and a slanted light: directions must go
        // into tangent space as row vectors, and reflections back out.
        {"turned tangent frame", with(LIGHTING | NORMAL_MAP | SKY | SPECULAR | ENVIRONMENT_MAP, [](Scene &s) {
             s.tangent = Vec3(0.0f, 1.0f, 0.0f);
             s.binormal = Vec3(-1.0f, 0.0f, 0.0f);
             s.light_position = Vec4(0.6f, 0.0f, 0.8f, 0.0f);
             s.normal_texel = Vec4(0.5f, 0.2f, 0.9f, 1.0f);
             s.zenith = Vec3(0.0f, 1.0f, 0.0f);
             s.material_specular = Vec4(0.25f, 0.125f, 0.0625f, 1.0f);
             s.shininess = 2;
         }), {}},
        {"shadow", with(LIGHTING | SHADOW_MAP, [](Scene &s) { s.darkness = 0.5f; }),
         {{{1, 4}, Vec4(0.44f, 0.44f, 0.44f, 1.0f)}, {{6, 4}, lit}}},
        {"environment map", with(ENVIRONMENT_MAP), {{{4, 4}, Vec4(1.25f, 1.5f, 1.125f, 1.0f)}}},
        {"lit environment map", with(LIGHTING | ENVIRONMENT_MAP), {}},
        {"all but clipping", with(Testing::all_switches(), [](Scene &s) {
             s.material_specular = Vec4(0.25f, 0.25f, 0.25f, 1.0f);
             s.shininess = 4;
             s.fog_color = Vec4(0.5f, 0.25f, 0.0f, 1.0f);
             s.fog_density = 0.25f;
             s.darkness = 0.75f;
             s.normal_texel = Vec4(0.8f, 0.5f, 0.9f, 1.0f);
         }), {}},
    };
    // Clip distances need GLSL 1.30.
    if (glsl_version() >= 130) {
        list.push_back({"one clip plane", with(LIGHTING, [](Scene &s) { s.clip_planes = 1; }),
                        {{{1, 4}, clear_color}, {{6, 4}, lit}}});
        // The "one clip plane" case has just been pushed, so size − 2 is "all but clipping". The
        // pushes must stay in this order.
        Case all = list[list.size() - 2];
        all.name = "all with a clip plane";
        all.scene.clip_planes = 1;
        list.push_back(all);
    }
    return list;
}

void DrawsWhatTheModelComputes()
{
    // One canvas serves every case. Its vertex buffer and textures are rewritten per case.
    Canvas canvas;
    for (const Case &c: cases()) {
        SCOPED_TRACE(c.name);
        // The tangent frame must be in the vertex buffer before the draw reads it.
        canvas.set_tangent_frame(c.scene);
        const std::vector<Vec4> pixels = canvas.draw(c.scene);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        int wrong = 0;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                // The pixel centre in eye space, the point the driver samples for that pixel.
                const float x = (column + 0.5f) * 2 / side - 1;
                const float y = (row + 0.5f) * 2 / side - 1;
                const Vec4 want = expected(c.scene, x, y);
                const Vec4 &got = pixels[row * side + column];
                // All mismatches are counted, but only the first four per case are reported.
                if (!near(got, want) && ++wrong <= 4)
                    ADD_FAILURE() << "pixel " << column << ", " << row << ": " << text_of(got) << ", expected "
                                  << text_of(want);
            }
        EXPECT_EQ(wrong, 0);
        for (const auto &[at, want]: c.known)
            EXPECT_TRUE(near(expected(c.scene, (at[0] + 0.5f) * 2 / side - 1, (at[1] + 0.5f) * 2 / side - 1), want))
                << "model at " << at[0] << ", " << at[1] << " should give " << text_of(want);
    }
}

// All three tests run the same body.
TEST_F(SinglepassReadback, DrawsWhatTheModelComputesCore45) { DrawsWhatTheModelComputes(); }
TEST_F(SinglepassReadback, DrawsWhatTheModelComputesCore32) { DrawsWhatTheModelComputes(); }
TEST_F(SinglepassReadback, DrawsWhatTheModelComputesGlsl120) { DrawsWhatTheModelComputes(); }

} // namespace
} // namespace Orv::GL
