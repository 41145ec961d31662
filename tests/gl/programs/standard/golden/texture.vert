#version 130
uniform mat4 projection_matrix;
uniform mat4 eye_obj_matrix;
in vec4 texcoord;
in vec4 vertex;
out vec2 v_texture_coord;
void main()
{
	v_texture_coord = texcoord.xy;
	gl_Position = projection_matrix*(eye_obj_matrix*vertex);
}