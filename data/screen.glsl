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
	// The mean of the picture over what this fragment covers, from sixteen
	// samples each at a place of its own in a 4 x 4 grid: a far screen shows
	// its scanlines and pixel grid as a shade with a little grain, not as
	// moire.
	vec2 dx = dFdx(uv);
	vec2 dy = dFdy(uv);
	vec2 jitter = fract(sin(vec2(dot(gl_FragCoord.xy, vec2(12.9898, 78.233)), dot(gl_FragCoord.xy, vec2(39.346, 11.135))))*43758.5453);
	vec3 picture = vec3(0.0);
	for(int i=0; i<4; ++i)
	{
		for(int j=0; j<4; ++j)
		{
			vec2 cell = (vec2(float(i), float(j))+fract(jitter+vec2(float(j), float(i))*0.618))/4.0-0.5;
			picture += texture(screen_map, uv+dx*cell.x+dy*cell.y).rgb;
		}
	}
	picture /= 16.0;
	float vignette = 1.0-0.4*r2*r2*4.0;
	vec3 glass = texture(diffuse_map, texcoord.xy).rgb;
	float glare = 0.06*smoothstep(0.35, 0.0, length(texcoord.xy-vec2(0.22, 0.8)));
	frag_color = vec4(picture*vignette+glass*0.04+vec3(glare), 1.0);
}
