// A low-resolution picture enlarged onto a CRT: each picture row is drawn
// as a beam with a dark line along its top, and the beam's sides take a
// little of the neighbouring picture pixel. Any enlargement of 2 or more
// works; at 4 the dark line is one row in four.
import postprocess;

#pragma ORV stage(fragment)
void main()
{
	ivec2 size = textureSize(source, 0);
	vec2 texel = texcoord*vec2(size);
	ivec2 pixel = ivec2(floor(texel));
	vec2 inside = fract(texel);
	vec3 color = texelFetch(source, pixel, 0).rgb;
	ivec2 side = ivec2(inside.x<0.5 ? -1 : 1, 0);
	vec3 neighbour = texelFetch(source, clamp(pixel+side, ivec2(0), size-1), 0).rgb;
	if(abs(inside.x-0.5)>0.3)
		color = mix(color, neighbour, 0.2);
	if(inside.y>0.75)
		color *= 0.6;
	frag_color = vec4(color, 1.0);
}
