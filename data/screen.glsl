// A monitor's screen: the live picture on unit 1 ("screen_map") under
// curved glass. The glass bulges a little (the centre of the picture is
// slightly enlarged, its corners stay in the glass's corners), darkens
// towards its edges, and reflects a little of the screen's own surface
// texture on unit 0 and a soft glare from the upper left.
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
	vec2 d = texcoord.xy-0.5;
	float r2 = dot(d, d);
	vec2 uv = 0.5+d*(1.0-0.1*(0.5-r2));
	// The mean of the picture over what this fragment covers: a far screen
	// shows its scanlines and pixel grid as a shade, not as moire.
	vec2 dx = dFdx(uv)*0.25;
	vec2 dy = dFdy(uv)*0.25;
	vec3 picture = vec3(0.0);
	for(int i=0; i<4; ++i)
	{
		for(int j=0; j<4; ++j)
			picture += texture(screen_map, uv+dx*(float(i)-1.5)+dy*(float(j)-1.5)).rgb;
	}
	picture /= 16.0;
	float vignette = 1.0-0.4*r2*r2*4.0;
	vec3 glass = texture(diffuse_map, texcoord.xy).rgb;
	float glare = 0.06*smoothstep(0.35, 0.0, length(texcoord.xy-vec2(0.22, 0.8)));
	frag_color = vec4(picture*vignette+glass*0.04+vec3(glare), 1.0);
}
