// User clip planes as a constant count and a block of that many planes.
// With the count at 0 the block's array has no elements: the text is valid
// only once the optimiser has removed the loop that cannot run and, with
// it, every use of the block.
const int max_clip_planes = 0;

struct ClipPlane
{
	vec4 equation;
};

uniform Clipping
{
	ClipPlane clip_planes[max_clip_planes];
};

uniform mat4 projection_matrix;

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = projection_matrix*vertex;
	for(int i=0; i<max_clip_planes; ++i)
		gl_ClipDistance[i] = dot(vertex, clip_planes[i].equation);
}

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main()
{
	frag_color = vec4(1.0);
}
