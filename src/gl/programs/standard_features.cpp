/*
 * Sets the standard features' legacy default from the GLSL version and registers the data-file
 * keywords for each feature. It also encodes the chosen features as a string of letters and
 * evaluates letter conditions against that string.
 */
#include "gl/programs/program_builder.h"

#include "gl/support.h"

namespace Orv::GL {

ProgramBuilder::StandardFeatures::StandardFeatures()
{
    // Legacy means GLSL below 3.0 on OpenGL ES, or below 1.30 on desktop OpenGL.
    const Version required = get_gl_api() == OPENGL_ES ? Version(3, 0) : Version(1, 30);
    legacy = !(get_glsl_version() >= required);
}

ProgramBuilder::StandardFeatures::Loader::Loader(StandardFeatures &features) : ObjectLoader(features)
{
    add("clipping", &StandardFeatures::clipping);
    add("custom", &StandardFeatures::custom);
    add("fog", &StandardFeatures::fog);
    add("geometry", &StandardFeatures::geometry);
    add("lighting", &StandardFeatures::lighting);
    add("material", &StandardFeatures::material);
    add("max_clip_planes", &StandardFeatures::max_clip_planes);
    add("max_lights", &StandardFeatures::max_lights);
    add("normal_map", &StandardFeatures::normal_map);
    add("reflection", &StandardFeatures::reflection);
    add("shadow", &StandardFeatures::shadow);
    add("skylight", &StandardFeatures::skylight);
    add("specular", &StandardFeatures::specular);
    add("texture", &StandardFeatures::texture);
    // normalmap is a second keyword for the same field as normal_map.
    add("normalmap", &StandardFeatures::normal_map);
}

std::string ProgramBuilder::create_features_string() const
{
    std::string letters;
    if (features.texture)
        letters += 't';
    if (features.material)
        letters += 'm';
    // The skylight, specular and normal-map letters need lighting, so specular without lighting
    // adds nothing.
    if (features.lighting) {
        letters += 'l';
        if (features.skylight)
            letters += 'y';
        if (features.specular)
            letters += 'p';
        if (features.normal_map)
            letters += 'n';
    }
    if (features.fog)
        letters += 'f';
    if (features.shadow)
        letters += 's';
    if (features.reflection)
        letters += 'e';
    if (features.clipping)
        letters += 'c';
    // Desktop built-ins (gl_Vertex, gl_ModelViewMatrix, ...) may stand in
    // for attributes and uniforms.
    if (features.legacy && get_gl_api() == OPENGL)
        letters += 'g';
    return letters;
}

// Reads left to right with no precedence. Each lowercase letter tests the feature string and joins
// the result by the character before it, '&' by default. So "t|m" holds with texture or material,
// "l!n" holds with lighting and no normal map, and a null condition holds.
bool ProgramBuilder::evaluate_flags(const char *condition) const
{
    if (!condition)
        return true;
    bool result = true;
    char op = '&';
    for (const char *c = condition; *c; ++c) {
        if (*c >= 'a' && *c <= 'z') {
            const bool present = feature_flags.find(*c) != std::string::npos;
            // A switch, not a chain of ifs: clang 14, with the fuzzer's
            // coverage and UBSan's checks aborting, folded the chain's "|"
            // and "!" tests to false.
            switch (op) {
            case '|':
                result = result || present;
                break;
            case '!':
                result = result && !present;
                break;
            case '&':
                result = result && present;
                break;
            // Any other character before a letter makes that letter do nothing, so "t m" tests
            // only t.
            default:
                break;
            }
            op = '&';
        } else
            op = *c;
    }
    return result;
}

} // namespace Orv::GL
