#version 130
uniform sampler2D diffuse_map;
in vec2 v_texture_coord;
out vec4 frag_color;
void main()
{
	frag_color = texture(diffuse_map, v_texture_coord);
}