// The C64 screen: a dark blue text area in a light blue border, with
// raster bars rolling through the border. Time is in beats.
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
	vec2 size = vec2(screen_size);
	vec2 p = gl_FragCoord.xy;
	// The text area is 320 x 200 in a 400 x 280 screen.
	vec2 border = size*vec2(0.1, 0.143);
	vec3 color;
	if(p.x<border.x || p.x>size.x-border.x || p.y<border.y || p.y>size.y-border.y)
	{
		color = vec3(0.44, 0.4, 0.84);
		float band = fract(p.y/size.y*6.0-time*0.5);
		if(band<0.12)
			color = mix(vec3(0.9, 0.3, 0.2), vec3(1.0, 0.9, 0.4), band/0.12);
	}
	else
	{
		color = vec3(0.21, 0.16, 0.6);
		// A blinking cursor on the second row of the text area.
		vec2 cell = floor((p-border)/8.0);
		if(cell.x==0.0 && cell.y==floor((size.y-2.0*border.y)/8.0)-2.0 && fract(time)<0.5)
			color = vec3(0.44, 0.4, 0.84);
	}
	frag_color = vec4(color, 1.0);
}
