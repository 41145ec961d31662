import orv_interface;
import tint;
#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
}
#pragma ORV stage(fragment)
void main()
{
	frag_color = tint;
}
