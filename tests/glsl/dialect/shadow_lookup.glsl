// Shadow lookups where a float is expected. Below GLSL 1.30 texture()
// becomes shadow2D(), which gives a vec4: its first component stands for
// the lookup, unless the lookup is made a vec4 anyway.
uniform sampler2DShadow shadow_map;
uniform bool soft;

#pragma ORV stage(vertex)
uniform mat4 shadow_matrix;
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
	out vec3 shadow_coord = (shadow_matrix*vertex).xyz;
}

#pragma ORV stage(fragment)
out vec4 frag_color;
float lit(vec3 coord)
{
	return texture(shadow_map, coord);
}
void main()
{
	float s = soft ? texture(shadow_map, shadow_coord) : 1.0;
	vec4 whole = vec4(texture(shadow_map, shadow_coord));
	frag_color = vec4(s*lit(shadow_coord), whole.r, 0.0, 1.0);
}
