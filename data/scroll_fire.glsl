// A wall scroller background: the previous image burns. Each pixel takes
// the heat of the pixels below it, cooled by noise that moves on every
// frame, so that what the text leaves behind rises as flames from white
// through yellow and red to black. Heat is kept in the colour itself: the
// ramp's red, green and blue add up to three times the heat.
import scroll_background;

#pragma ORV stage(fragment)
float heat(vec2 at)
{
	vec3 c = texture(source, at).rgb;
	return (c.r+c.g+c.b)/3.0;
}

void main()
{
	vec2 size = vec2(textureSize(source, 0));
	vec2 texel = 1.0/size;
	// Whole texels of the noise, a different place every frame.
	vec2 shift = vec2(float((frame*37)%350), float((frame*11)%19))*texel;
	float n = texture(noise, texcoord+shift).r;
	float h = heat(texcoord)*0.25;
	if(texcoord.y>texel.y)
	{
		vec2 below = texcoord-vec2(0.0, texel.y);
		h += (heat(below-vec2(texel.x, 0.0))+heat(below)*2.0+heat(below+vec2(texel.x, 0.0)))*0.25;
		h *= 0.8;
	}
	h = max(h-0.008-0.035*n, 0.0);
	vec3 color = clamp(vec3(h*3.0, h*3.0-1.0, h*3.0-2.0), 0.0, 1.0);
	frag_color = around_text(color);
}
