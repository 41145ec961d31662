// The Game Boy screen in grey levels, which its screen program turns
// green: hills scrolling at three speeds under a bright sky. Time is in
// beats.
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
	// In the handheld's own pixels.
	vec2 p = floor(gl_FragCoord.xy*160.0/vec2(screen_size.x));
	float level = 1.0;
	for(int i=0; i<3; ++i)
	{
		float speed = float(i+1)*4.0;
		float height = 70.0-float(i)*22.0+10.0*sin((p.x+time*speed)*0.05*float(i+1));
		if(p.y<height)
			level = 0.62-float(i)*0.25;
	}
	frag_color = vec4(vec3(level), 1.0);
}
