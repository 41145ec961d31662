// The material with a diffuse map, lighting and fog switched on, and a
// vertex position of its own that sways with time.
import material;

const bool use_lighting = true;
const bool use_specular = true;
const bool use_fog = true;
const bool use_diffuse_map = true;

uniform float time;

#pragma ORV stage(vertex)
vec4 get_vertex_position()
{
	float sway = sin(time+vertex.y)*0.1;
	return vertex+vec4(sway, 0.0, 0.0, 0.0);
}
