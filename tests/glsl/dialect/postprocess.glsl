// The frame of a full-screen pass: the quad's position in, texture
// coordinates out, and the fragment output. An importing module writes the
// fragment main.
uniform sampler2D source;

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
	out vec2 texcoord = vertex.xy*0.5+0.5;
	passthrough;
}

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
