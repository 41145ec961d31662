// A low-resolution picture enlarged onto the handheld's LCD: each picture
// pixel takes the shade of the four greens nearest its brightness, and the
// left column and bottom row of each pixel's cell are a little darker, the
// LCD's grid. Any enlargement of 2 or more works.
import postprocess;
import gb_shades;

#pragma ORV stage(fragment)

void main()
{
	vec2 texel = texcoord*vec2(textureSize(source, 0));
	vec3 color = texelFetch(source, ivec2(floor(texel)), 0).rgb;
	// Between the shades' own brightnesses, so that they map to themselves.
	float level = dot(color, vec3(0.299, 0.587, 0.114));
	int index = 3;
	if(level>=0.595)
		index = 0;
	else if(level>=0.421)
		index = 1;
	else if(level>=0.23)
		index = 2;
	vec3 shade = gb_shade(index);
	vec2 inside = fract(texel);
	if(inside.x<1.0/6.0 || inside.y<1.0/6.0)
		shade *= 0.85;
	frag_color = vec4(shade, 1.0);
}
