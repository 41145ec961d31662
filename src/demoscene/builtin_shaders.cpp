/*
 * Holds the source texts of the built-in screen-effect shaders as raw string literals and
 * registers them with a builtin source under file names, so that they load like files. Each text
 * imports postprocess, which provides the source, texcoord, vertex and frag_color it uses, and
 * defines only a fragment stage.
 */
#include "demoscene/builtin_shaders.h"

#include "datafile/builtin_source.h"

namespace Orv::DemoScene {

namespace {

// Mixing with color.a as the weight means alpha 0 leaves the sample unchanged and alpha 1 replaces
// it entirely, its alpha included.
const char fade[] = R"(// One colour blended over the image by its alpha, alpha included.
import postprocess;

uniform vec4 color;

#pragma ORV stage(fragment)
void main()
{
	vec4 tex_sample = texture(source, texcoord);
	frag_color = mix(tex_sample, color, color.a);
}
)";

// The range bounds are compared with the squared radius: beyond optical_range.y the image is
// black, below optical_range.x only the natural falloff applies. At the centre, r_sq = 0, so c_sq
// is 1 and the pixel is unchanged.
const char vignette[] = R"(// Lens vignetting: the barrel cutting off light (the overlap of two
// circles, radius and spread in optical) and the cosine-fourth falloff.
import postprocess;

uniform Vignette
{
	vec2 coord_scale;
	vec4 optical;
	vec2 optical_range;
	float natural;
};

#pragma ORV stage(fragment)
void main()
{
	vec4 incoming = texture(source, texcoord);
	// In halves of the longer side, so that the vignette is round.
	vec2 r = vertex.xy*coord_scale;
	float r_sq = dot(r, r);
	float vignette = 1.0;
	if(r_sq>=optical_range.y)
		vignette = 0.0;
	else if(r_sq>=optical_range.x)
	{
		// What remains of a circle of radius spread cut by a chord at rho
		// from its centre, relative to the whole circle.
		float rho = sqrt(r_sq)-optical.x;
		float v = optical.z*acos(rho/optical.y)-sqrt(optical.z-rho*rho)*rho;
		vignette = v/optical.w;
	}
	float c_sq = 1.0/(1.0+r_sq*natural);
	vignette *= c_sq*c_sq;
	frag_color = vec4(incoming.rgb*vignette, incoming.a);
}
)";

// With strength 0 the mix gives 1 and the image passes unchanged; with strength 1 the brightness
// is multiplied by the grain sample itself.
const char filmgrain[] = R"(// Brightness scaled by a tiling noise layer: one grain texel covers
// coarseness pixels, and the factor lies between 1-strength and 1.
import postprocess;

uniform sampler2DArray grain;

uniform GrainParams
{
	float coarseness;
	float strength;
};

uniform int grain_layer;

#pragma ORV stage(fragment)
void main()
{
	vec3 grain_coord = vec3(gl_FragCoord.xy/vec2(textureSize(grain, 0).xy)/coarseness, float(grain_layer));
	vec4 incoming = texture(source, texcoord);
	float g = texture(grain, grain_coord).r;
	frag_color = vec4(incoming.rgb*mix(1.0, g, strength), incoming.a);
}
)";

} // namespace

void add_builtin_shaders(DataFile::BuiltinSource &source)
{
    source.add_object("fade.glsl", fade);
    source.add_object("vignette.glsl", vignette);
    source.add_object("filmgrain.glsl", filmgrain);
}

} // namespace Orv::DemoScene
