// A low-resolution picture enlarged onto a CRT: each picture row is drawn
// as a beam with a dark line along its top, and the beam's sides take a
// little of the neighbouring picture pixel. Any enlargement of 2 or more
// works; at 4 the dark line is one row in four. One lookup per pixel: on a
// linearly filtered picture (as a monitor gives it), a fifth of a texel
// from the pixel's centre towards the neighbour is a fifth of the
// neighbour; on a nearest one the sides stay the pixel's own.
import postprocess;

#pragma ORV stage(fragment)
void main()
{
	vec2 size = vec2(textureSize(source, 0));
	vec2 texel = texcoord*size;
	vec2 inside = fract(texel);
	float side = 0.0;
	if(abs(inside.x-0.5)>0.3)
		side = inside.x<0.5 ? -0.2 : 0.2;
	vec3 color = texture(source, (floor(texel)+vec2(0.5+side, 0.5))/size).rgb;
	if(inside.y>0.75)
		color *= 0.6;
	frag_color = vec4(color, 1.0);
}
