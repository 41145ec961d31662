// The dark box behind a wall sign, unlit.
import orv_interface;

#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
}

#pragma ORV stage(fragment)
void main()
{
	frag_color = vec4(0.02, 0.02, 0.03, 1.0);
}
