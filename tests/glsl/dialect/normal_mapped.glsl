// The material with every feature switched on but fog: normal map, sky
// light, environment reflection and vertex colours, and normals bent by a
// uniform for a wind effect.
import material;

const bool use_vertex_color = true;
const bool use_lighting = true;
const bool use_specular = true;
const bool use_sky = true;
const bool use_diffuse_map = true;
const bool use_normal_map = true;
const bool use_environment_map = true;

uniform vec3 wind;

#pragma ORV stage(vertex)
vec3 get_vertex_normal()
{
	return normalize(normal+wind*texcoord.y);
}
