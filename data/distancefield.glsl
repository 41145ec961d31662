// Text of a distance-field font (mkfont --distance-field): white, cut where
// the atlas's alpha crosses 0.5, which is the outline, with an edge about a
// pixel wide at any scale. The caller binds the blending.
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
	float distance = texture(diffuse_map, texcoord.xy).a;
	// Half the change over a pixel on either side; never 0, which
	// smoothstep leaves undefined.
	float width = max(fwidth(distance)*0.5, 0.001);
	frag_color = vec4(1.0, 1.0, 1.0, smoothstep(0.5-width, 0.5+width, distance));
}
