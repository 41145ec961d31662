#include "gl/shaderlib.h"

#include "datafile/builtin_source.h"

#include <cstddef>
#include <string_view>

namespace Orv::GL {

namespace {

// A view-space point with z >= 0 lies on or behind the eye plane, where dividing by w would flip
// or blow up. project maps such a point to depth -1, which is 0 after the 0..1 mapping, so no
// stored depth lies in front of it. unproject is the inverse path: clip coordinates through
// inverse_projection, then the w divide.
const char ambientocclusion[] = R"(// What both ambient occlusion passes share: their parameters and the way
// between view space and normalised device coordinates.
const int max_samples = 32;

uniform mat4 projection_matrix;
uniform sampler2D depth;
uniform sampler2D occlusion;
uniform sampler2D rotate;

uniform AmbientOcclusionParams
{
	mat4 inverse_projection;
	float darkness;
	vec3 sample_points[max_samples];
	int n_samples;
	float occlusion_radius;
	float edge_depth_threshold;
};

#pragma ORV stage(fragment)
vec3 project(vec3 position)
{
	if(position.z>=0.0)
		return vec3(0.0, 0.0, -1.0);
	vec4 projected = projection_matrix*vec4(position, 1.0);
	return projected.xyz/projected.w;
}

vec3 unproject(vec3 position)
{
	vec4 unprojected = inverse_projection*vec4(position, 1.0);
	return unprojected.xyz/unprojected.w;
}
)";

const char ambientocclusion_combine[] = R"(// Darkens the source by the occlusion, blurred over 4x4 texels but only
// across neighbours at about the same depth.
import postprocess;
import ambientocclusion;

#pragma ORV stage(fragment)
void main()
{
	// The quad position is the pixel in normalised device coordinates;
	// the stored depth is their z mapped to 0..1.
	vec3 centre = unproject(vec3(vertex.xy, texture(depth, texcoord).r*2.0-1.0));
	vec2 texel = 1.0/vec2(textureSize(occlusion, 0));
	// An offset is 0.5 or 1.5 texels along each axis, so the 16 have three
	// lengths and three depth ranges; k counts the 1.5s.
	float near_depth[3];
	float far_depth[3];
	for(int k=0; k<3; ++k)
	{
		float z_range = occlusion_radius*length(vec2(k<2 ? 0.5 : 1.5, k<1 ? 0.5 : 1.5))*edge_depth_threshold;
		near_depth[k] = project(centre+vec3(0.0, 0.0, z_range)).z*0.5+0.5;
		far_depth[k] = project(centre-vec3(0.0, 0.0, z_range)).z*0.5+0.5;
	}
	float sum = 0.0;
	float count = 0.0;
	for(int i=0; i<4; ++i)
		for(int j=0; j<4; ++j)
		{
			vec2 offset = vec2(float(i), float(j))-1.5;
			vec2 coord = texcoord+offset*texel;
			float sample_occlusion = texture(occlusion, coord).r;
			float sample_depth = texture(depth, coord).r;
			int k = (i==0 || i==3 ? 1 : 0)+(j==0 || j==3 ? 1 : 0);
			if(sample_depth>=near_depth[k] && sample_depth<=far_depth[k])
			{
				sum += sample_occlusion;
				count += 1.0;
			}
		}
	// A pixel without an accepted neighbour keeps its colour.
	float occluded = count>0.0 ? min(sum*2.0/count, 1.0) : 1.0;
	float factor = mix(1.0, occluded, darkness);
	vec4 color = texture(source, texcoord);
	frag_color = vec4(color.rgb*factor, color.a);
}
)";

// The rotation sample is mapped from 0..1 to -1..1, and its matrix turns and scales the kernel in
// xy and scales it in z, all by occlusion_radius. Samples whose stored depth is nearer than the
// point one radius in front of the centre are not counted. A counted sample is occluded when the
// stored depth is nearer than its own. Example: 16 samples, 12 counted and 3 of them occluded give
// 0.75.
const char ambientocclusion_occlude[] = R"(// Estimates for each pixel the share of a kernel around the visible point
// that lies behind other geometry.
import postprocess;
import ambientocclusion;

// A program built for one "n_samples" declares it again here: with a
// constant count the driver unrolls the loops. Below 1 they read
// "n_samples".
const int fixed_samples = 0;

#pragma ORV stage(fragment)
void main()
{
	vec4 rv = texture(rotate, gl_FragCoord.xy/4.0)*2.0-1.0;
	mat3 transform = mat3(rv.x, rv.y, 0.0, rv.z, rv.x, 0.0, 0.0, 0.0, rv.w)*occlusion_radius;
	// The quad position is the pixel in normalised device coordinates;
	// the stored depth is their z mapped to 0..1.
	vec3 centre = unproject(vec3(vertex.xy, texture(depth, texcoord).r*2.0-1.0));
	float min_depth = project(centre+vec3(0.0, 0.0, occlusion_radius)).z*0.5+0.5;
	int n = fixed_samples>0 ? fixed_samples : n_samples;
	// Every projection, then every lookup, then the tests: unrolled, the
	// lookups in a row take half the time of lookups amid the arithmetic.
	vec3 projected[max_samples];
	float sample_depth[max_samples];
	for(int i=0; i<n; ++i)
		projected[i] = project(centre+transform*sample_points[i]);
	for(int i=0; i<n; ++i)
		sample_depth[i] = texture(depth, projected[i].xy*0.5+0.5).r;
	float counted = 0.0;
	float occluded = 0.0;
	for(int i=0; i<n; ++i)
		if(sample_depth[i]>=min_depth)
		{
			counted += 1.0;
			if(sample_depth[i]<projected[i].z*0.5+0.5)
				occluded += 1.0;
		}
	// A pixel without a counted sample is not occluded.
	float value = counted>0.0 ? 1.0-occluded/counted : 1.0;
	frag_color = vec4(value, 0.0, 0.0, 1.0);
}
)";

// factors holds the 2 x size + 1 tap weights of one blur pass, so its 19 entries cover a size of
// up to 9; delta is the step between taps in texture coordinates.
const char bloom[] = R"(// What the bloom passes share.
uniform sampler2D blurred;
uniform vec2 delta;

uniform BloomParams
{
	float factors[19];
	int size;
	float strength;
};
)";

// Example: a size of 2 takes five taps at -2 to 2 times delta, weighted by factors 0 to 4. A fixed
// size of 0 is a valid single tap, which is why the test here is >= 0, while the occlusion pass
// tests > 0.
const char bloom_blur[] = R"(// One direction of the separable Gaussian blur.
import postprocess;
import bloom;

// A program built for one "size" declares it again here: with a constant
// count the driver unrolls the taps. Below 0 the loop reads "size".
const int fixed_size = -1;

#pragma ORV stage(fragment)
void main()
{
	int n = fixed_size>=0 ? fixed_size : size;
	vec4 sum = vec4(0.0);
	for(int i=0; i<=n*2; ++i)
		sum += texture(source, texcoord+delta*float(i-n))*factors[i];
	frag_color = sum;
}
)";

// A strength of 0 gives the source, 1 gives only the blur, and 0.3 gives 70 per cent sharp and 30
// per cent glow, alpha included.
const char bloom_combine[] = R"(// Mixes the blurred image into the source.
import postprocess;
import bloom;

#pragma ORV stage(fragment)
void main()
{
	vec4 sharp = texture(source, texcoord);
	vec4 glow = texture(blurred, texcoord);
	frag_color = mix(sharp, glow, strength);
}
)";

// Black skips the division and goes straight to the curve. The largest channel is scaled to 1 and
// goes through (maxc x exposure + y) ^ x - z. Anything above 1 is spent on whitening, spread over
// the gap between the smallest channel and 1. Example with exposure 1 and response (1, 0, 0):
// (1.2, 0.6, 0.3) becomes saturated (1, 0.5, 0.25), c = 1 and whiten = 0.2 / 0.75 = 0.27, giving
// about (1, 0.63, 0.45) before the per-channel curve.
const char colorcurve[] = R"(// Tone mapping: exposure, a response curve on the brightest channel that
// fades what stays too bright towards white, and a curve per channel.
import postprocess;

uniform sampler1D curve;

uniform ToneMapping
{
	float exposure;
	vec3 brightness_response;
};

#pragma ORV stage(fragment)
void main()
{
	vec4 incoming = texture(source, texcoord);
	float maxc = max(max(incoming.r, incoming.g), incoming.b);
	if(maxc>0.0)
	{
		vec3 saturated = incoming.rgb/maxc;
		maxc = pow(maxc*exposure+brightness_response.y, brightness_response.x)-brightness_response.z;
		float c = min(maxc, 1.0);
		float minc = min(min(saturated.r, saturated.g), saturated.b);
		// All channels equal: saturated is white already, any factor does.
		float whiten = minc<1.0 ? min((maxc-c)/(1.0-minc), 1.0) : 1.0;
		incoming.rgb = mix(saturated, vec3(1.0), whiten)*c;
	}
	frag_color = vec4(texture(curve, incoming.r).r, texture(curve, incoming.g).r, texture(curve, incoming.b).r, incoming.a);
}
)";

// instance_transform, an array of three vec4, takes three consecutive attribute locations starting
// at 12. The other vertex components each take the single location given.
const char orv_interface[] = R"(// The interface between the renderer's shader data and the shaders: the
// names of the uniforms and blocks it fills, the vertex attribute
// locations of the vertex components and the fragment output.
struct LightSourceParameters
{
	vec4 position;
	vec4 diffuse;
	vec4 specular;
};

struct MaterialParameters
{
	vec4 ambient;
	vec4 diffuse;
	vec4 specular;
	float shininess;
};

struct ClipPlane
{
	vec4 equation;
};

uniform mat4 eye_obj_matrix;
uniform mat3 eye_obj_normal_matrix;

uniform Transform
{
	mat4 eye_world_matrix;
	mat4 projection_matrix;
};

uniform Material
{
	MaterialParameters material;
	float reflectivity;
};

uniform Lighting
{
	LightSourceParameters light_sources[1];
	vec4 ambient_color;
	vec4 sky_color;
	vec3 eye_zenith_dir;
	float horizon_limit;
	vec4 fog_color;
	float fog_density;
};

uniform sampler2D diffuse_map;
uniform sampler2D normal_map;
uniform sampler2DShadow shadow;
uniform samplerCube environment;

uniform ShadowMap
{
	float shadow_darkness;
	mat4 shd_eye_matrix;
};

uniform EnvMap
{
	mat3 env_eye_matrix;
};

// An importer declares it again with the number of planes it clips with.
const int max_clip_planes = 0;
uniform Clipping
{
	ClipPlane clip_planes[max_clip_planes];
};

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
layout(location=8) in vec4 texcoord;
layout(location=3) in vec4 color;
layout(location=2) in vec3 normal;
layout(location=4) in vec3 tangent;
layout(location=5) in vec3 binormal;
layout(location=12) in vec4 instance_transform[3];

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
)";

// The quad's clip-space corners from -1 to 1 become texture coordinates from 0 to 1: (-1, -1)
// gives (0, 0) and (1, 1) gives (1, 1).
const char postprocess[] = R"(// The frame of a full-screen pass: the quad's position in, texture
// coordinates out, and the fragment output. An importing module writes the
// fragment main.
uniform sampler2D source;

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
	out vec2 texcoord = vertex.xy*0.5+0.5;
	passthrough;
}

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
)";

// A light position with w = 0 is a direction, and with w = 1 the light direction runs from the
// vertex to that point. With a normal map, the light, eye and zenith directions are multiplied on
// the right by the TBN matrix to bring them into the map's tangent space, and a reflection goes
// back to eye space on the left. Fog uses the eye z, which is negative in front: z = -10 with
// density 0.05 gives exp(-0.5) = 0.61 of the surface colour. The environment is added with alpha
// 0.
const char singlepass[] = R"(// The standard single-pass material shader. Its features are constants
// that an importer declares again with true; the accessors without
// parameters may be declared again too.
import orv_interface;

const bool use_vertex_color = false;
const bool use_lighting = false;
const bool use_specular = false;
const bool use_sky = false;
const bool use_fog = false;
const bool use_diffuse_map = false;
const bool use_normal_map = false;
const bool use_shadow_map = false;
const bool use_environment_map = false;

#pragma ORV stage(vertex)
// Sized, so that the planes can be indexed by the loop below.
out float gl_ClipDistance[max_clip_planes];

vec4 get_vertex_position()
{
	return vertex;
}

vec3 get_vertex_normal()
{
	return normal;
}

void singlepass_transform_and_lighting()
{
	out vec4 eye_vertex = eye_obj_matrix*get_vertex_position();
	gl_Position = projection_matrix*eye_vertex;
	out vec3 eye_normal = eye_obj_normal_matrix*get_vertex_normal();
	vec3 eye_tangent = eye_obj_normal_matrix*tangent;
	vec3 eye_binormal = eye_obj_normal_matrix*binormal;
	out mat3 eye_tbn_matrix = mat3(eye_tangent, eye_binormal, eye_normal);
	vec3 incident = normalize(eye_vertex.xyz);
	vec4 light_position = light_sources[0].position;
	vec3 light = normalize(light_position.xyz-eye_vertex.xyz*light_position.w);
	if(use_normal_map)
	{
		incident = incident*eye_tbn_matrix;
		light = light*eye_tbn_matrix;
	}
	out vec3 incident_dir = incident;
	out vec3 light_dir = light;
	out vec3 tbn_zenith_dir = eye_zenith_dir*eye_tbn_matrix;
	out vec3 shadow_coord = (shd_eye_matrix*eye_vertex).xyz;
	out float fog_coord = eye_vertex.z;
	for(int i=0; i<max_clip_planes; ++i)
		gl_ClipDistance[i] = dot(eye_vertex, clip_planes[i].equation);
}

void main()
{
	singlepass_transform_and_lighting();
	passthrough;
}

#pragma ORV stage(fragment)
vec3 normal;
vec4 diffuse_sample;

vec4 get_diffuse_sample()
{
	return texture(diffuse_map, texcoord.xy);
}

vec3 get_normal_sample()
{
	return texture(normal_map, texcoord.xy).xyz*2.0-1.0;
}

vec4 get_environment_sample(vec3 direction)
{
	return texture(environment, env_eye_matrix*direction);
}

vec3 singlepass_lighting()
{
	// Both forms of the depth comparison fit: a float, or the vec4 of the
	// older shadow lookup.
	float shadow_intensity = 1.0;
	if(use_shadow_map)
		shadow_intensity = mix(1.0, vec4(texture(shadow, shadow_coord)).r, shadow_darkness);

	vec3 ambient = ambient_color.rgb;
	if(use_sky)
	{
		vec3 zenith = use_normal_map ? tbn_zenith_dir : eye_zenith_dir;
		ambient += (dot(normal, zenith)*0.5+0.5)*sky_color.rgb;
	}
	float diffuse = max(dot(normal, normalize(light_dir)), 0.0)*shadow_intensity;
	vec3 result = material.ambient.rgb*ambient+material.diffuse.rgb*diffuse*light_sources[0].diffuse.rgb;
	if(use_diffuse_map)
		result *= diffuse_sample.rgb;
	if(use_specular)
	{
		float specular = pow(max(dot(normalize(light_dir-incident_dir), normal), 0.0), material.shininess)*shadow_intensity;
		result += material.specular.rgb*specular*light_sources[0].specular.rgb;
	}
	return result;
}

float singlepass_transparency()
{
	float alpha = material.diffuse.a;
	if(use_diffuse_map)
		alpha *= diffuse_sample.a;
	return alpha;
}

vec3 singlepass_reflection()
{
	vec3 reflected = reflect(incident_dir, normal);
	if(use_normal_map)
		reflected = eye_tbn_matrix*reflected;
	return get_environment_sample(reflected).rgb;
}

vec4 singlepass_color()
{
	vec4 result = vec4(1.0);
	if(use_vertex_color)
		result *= color;
	if(use_diffuse_map)
		result *= diffuse_sample;
	return result;
}

void main()
{
	if(use_normal_map)
		normal = get_normal_sample();
	else
		normal = normalize(eye_normal);
	diffuse_sample = get_diffuse_sample();

	vec4 result;
	if(use_lighting)
		result = vec4(singlepass_lighting(), singlepass_transparency());
	else
		result = singlepass_color();
	if(use_environment_map)
		result += vec4(singlepass_reflection(), 0.0);
	if(use_fog)
	{
		float fog_value = exp(fog_coord*fog_density);
		result.rgb = mix(fog_color.rgb, result.rgb, fog_value);
	}
	frag_color = result;
}
)";

// Registered at every call for the program's builtins: the lengths are
// known, and counting those of the big texts each time would read them all.
template<std::size_t N>
void add_text(DataFile::BuiltinSource &source, std::string_view name, const char (&text)[N])
{
    // N - 1 leaves out the array's terminating null: a char[4] holding "abc" passes 3.
    source.add_object(name, text, N - 1);
}

} // namespace

// Each registered name is one of the module names used in the import lines, followed by ".glsl".
void init_builtin_shaderlib(DataFile::BuiltinSource &source)
{
    add_text(source, "ambientocclusion.glsl", ambientocclusion);
    add_text(source, "ambientocclusion_combine.glsl", ambientocclusion_combine);
    add_text(source, "ambientocclusion_occlude.glsl", ambientocclusion_occlude);
    add_text(source, "bloom.glsl", bloom);
    add_text(source, "bloom_blur.glsl", bloom_blur);
    add_text(source, "bloom_combine.glsl", bloom_combine);
    add_text(source, "colorcurve.glsl", colorcurve);
    add_text(source, "orv_interface.glsl", orv_interface);
    add_text(source, "postprocess.glsl", postprocess);
    add_text(source, "singlepass.glsl", singlepass);
}

} // namespace Orv::GL
