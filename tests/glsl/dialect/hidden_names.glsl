// Locals that hide names where the optimiser inlines and folds: an
// accessor of a uniform called where a local of the uniform's name is
// seen, and a switched-on branch that declares a name its function
// declares too.
const bool use_tint = true;
uniform float level;

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
}

#pragma ORV stage(fragment)
out vec4 frag_color;
float get_level()
{
	return level;
}
void main()
{
	float level = 2.0;
	float k = 1.0;
	if(use_tint)
	{
		float k = 0.5;
		frag_color = vec4(get_level(), level, k, 1.0);
	}
	else
		frag_color = vec4(0.0);
	frag_color.w = k;
}
