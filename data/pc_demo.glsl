// The PC screen: a VGA plasma of three waves through a warm palette.
// Time is in beats.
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
	vec2 p = gl_FragCoord.xy/vec2(screen_size.y);
	float v = sin(p.x*10.0+time)+sin(p.y*8.0-time*1.3)+sin((p.x+p.y)*6.0+time*0.7);
	v += sin(length(p-vec2(0.7+0.3*sin(time*0.4), 0.5))*12.0);
	float t = v*0.25*3.14159;
	frag_color = vec4(0.5+0.5*sin(t), 0.5+0.5*sin(t+2.1), 0.5+0.5*sin(t+4.2), 1.0);
}
