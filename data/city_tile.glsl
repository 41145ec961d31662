// The city's tiles: copies of one mesh, each placed by the first three rows
// of its instance matrix; lit, shadowed and fogged, tinted by the vertex
// colour.
import singlepass;
const bool use_lighting = true;
const bool use_shadow_map = true;
const bool use_fog = true;
const bool use_diffuse_map = true;

#pragma ORV stage(vertex)
vec4 get_vertex_position()
{
	return vec4(dot(instance_transform[0], vertex), dot(instance_transform[1], vertex), dot(instance_transform[2], vertex), 1.0);
}

vec3 get_vertex_normal()
{
	return vec3(dot(instance_transform[0].xyz, normal), dot(instance_transform[1].xyz, normal), dot(instance_transform[2].xyz, normal));
}

#pragma ORV stage(fragment)
vec4 get_diffuse_sample()
{
	return color;
}
