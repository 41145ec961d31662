// Red above the middle of the view, blue below it, over a full-screen quad
// in clip space.
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
	out float height = vertex.y;
}

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main()
{
	frag_color = height>0.0 ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0);
}
