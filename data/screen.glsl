// A monitor's screen: the live picture on unit 1 ("screen_map") behind the
// glass, which the screen's own surface texture on unit 0 tints slightly.
import orv_interface;

uniform sampler2D screen_map;

#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
	passthrough;
}

#pragma ORV stage(fragment)
void main()
{
	vec3 picture = texture(screen_map, texcoord.xy).rgb;
	vec3 glass = texture(diffuse_map, texcoord.xy).rgb;
	frag_color = vec4(picture*0.94+glass*0.06, 1.0);
}
