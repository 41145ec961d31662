// The Amiga screen: three copper bars swinging over a black sky above a
// scrolling chequered floor. Time is in beats.
uniform ivec2 screen_size;
uniform float time;

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
}

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main()
{
	vec2 p = gl_FragCoord.xy/vec2(screen_size);
	vec3 color = vec3(0.0);
	if(p.y<0.35)
	{
		// Perspective: rows nearer the bottom are nearer the viewer.
		float depth = 0.1/(0.36-p.y);
		vec2 floor_uv = vec2((p.x-0.5)*depth*4.0, depth+time*0.5);
		float check = mod(floor(floor_uv.x)+floor(floor_uv.y), 2.0);
		color = mix(vec3(0.9, 0.9, 0.95), vec3(0.8, 0.1, 0.1), check)*clamp(1.2-depth*0.3, 0.2, 1.0);
	}
	else
	{
		vec3 tints[3];
		tints[0] = vec3(1.0, 0.2, 0.2);
		tints[1] = vec3(0.2, 1.0, 0.3);
		tints[2] = vec3(0.3, 0.4, 1.0);
		for(int i=0; i<3; ++i)
		{
			float centre = 0.67+0.25*sin(time*1.5+float(i)*0.7);
			float d = abs(p.y-centre)/0.04;
			if(d<1.0)
				color = tints[i]*(1.0-d*d);
		}
	}
	frag_color = vec4(color, 1.0);
}
