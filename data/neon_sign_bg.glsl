// The dark box behind a wall sign, from positions alone: a faint tint of
// its letters' colour (chosen by size as in neon.glsl) as if they lit it.
import orv_interface;

#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
	float hue = mod(floor(length(eye_obj_matrix[0].xyz)+0.5), 3.0);
	out vec3 tint = hue<0.5 ? vec3(1.0, 0.1, 0.7) : hue<1.5 ? vec3(0.05, 0.75, 1.0) : vec3(1.0, 0.42, 0.02);
}

#pragma ORV stage(fragment)
void main()
{
	frag_color = vec4(vec3(0.015, 0.015, 0.02)+tint*0.06, 0.0);
}
