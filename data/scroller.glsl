// The wall scroller's text: the font atlas's coverage (its alpha) written as
// the colour, since the scroller draws the text without blending.
import orv_interface;

#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
	passthrough;
}

#pragma ORV stage(fragment)
void main()
{
	float coverage = texture(diffuse_map, texcoord.xy).a;
	frag_color = vec4(vec3(coverage), 1.0);
}
