// Depth only, for things placed by their own matrix.
import orv_interface;

#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
}

#pragma ORV stage(fragment)
void main()
{
	frag_color = vec4(1.0);
}
