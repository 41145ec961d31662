// Up to eight bars, each a band of its colour around its position (clip
// space, full width); a later bar covers an earlier one.
const int max_bars = 8;
uniform vec3 bar_colors[max_bars];
uniform float bar_widths[max_bars];
uniform float bar_positions[max_bars];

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
	vec3 color = vec3(0.0);
	for(int i=0; i<max_bars; ++i)
		if(abs(height-bar_positions[i])<bar_widths[i]*0.5)
			color = bar_colors[i];
	frag_color = vec4(color, 1.0);
}
