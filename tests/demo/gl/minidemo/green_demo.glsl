// Solid green wherever the quad is drawn; "screen_size" and "time" are
// the mini demo's uniforms, which a solid colour does not need.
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
	frag_color = vec4(0.0, 1.0, 0.0, 1.0);
}
