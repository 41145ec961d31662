// The city's tiles seen from the shadow light: placed as in city_tile.glsl,
// depth only.
import singlepass;

#pragma ORV stage(vertex)
vec4 get_vertex_position()
{
	return vec4(dot(instance_transform[0], vertex), dot(instance_transform[1], vertex), dot(instance_transform[2], vertex), 1.0);
}
