// The city's tiles seen from the shadow light: placed as in city_tile.glsl,
// depth only.
import orv_interface;

#pragma ORV stage(vertex)
void main()
{
	vec4 world = vec4(dot(instance_transform[0], vertex), dot(instance_transform[1], vertex), dot(instance_transform[2], vertex), 1.0);
	gl_Position = projection_matrix*eye_obj_matrix*world;
}

#pragma ORV stage(fragment)
void main()
{
	frag_color = vec4(1.0);
}
