// A low-resolution picture enlarged onto the handheld's LCD: each picture
// pixel takes the shade of the four greens nearest its brightness, and the
// left column and bottom row of each pixel's cell are a little darker, the
// LCD's grid. Any enlargement of 2 or more works.
import postprocess;

#pragma ORV stage(fragment)
// The four shades, from the lightest (0) to the darkest (3), as the
// handheld's mini demo draws them.
vec3 lcd_shade(int index)
{
	vec3 shades[4];
	shades[0] = vec3(160.0, 200.0, 48.0);
	shades[1] = vec3(112.0, 160.0, 48.0);
	shades[2] = vec3(48.0, 104.0, 56.0);
	shades[3] = vec3(16.0, 48.0, 24.0);
	return shades[index]/255.0;
}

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
	vec3 shade = lcd_shade(index);
	vec2 inside = fract(texel);
	if(inside.x<1.0/6.0 || inside.y<1.0/6.0)
		shade *= 0.85;
	frag_color = vec4(shade, 1.0);
}
