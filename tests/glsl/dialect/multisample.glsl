// Interpolation qualifiers that older targets lack: a centroid texture
// coordinate and a per-sample colour.
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
layout(location=1) in vec4 color;
uniform mat4 projection_matrix;
void main()
{
	gl_Position = projection_matrix*vertex;
	out vec2 texcoord = vertex.xy;
	out vec4 tint = color;
}

#pragma ORV stage(fragment)
uniform sampler2D pattern;
centroid in vec2 texcoord;
sample in vec4 tint;
layout(location=0) out vec4 frag_color;
void main()
{
	frag_color = texture(pattern, texcoord)*tint;
}
