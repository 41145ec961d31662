// What every wall scroller background imports: the previous image
// ("source"), a noise texture, the frame counter, and the span the text
// covers, which stays dark so that the text reads.
import postprocess;

uniform sampler2D noise;
// The covered span from left to right, in texture coordinates.
uniform vec2 blank_region;
uniform int frame;

#pragma ORV stage(fragment)
// The background's colour, black over the span the text covers.
vec4 around_text(vec3 color)
{
	if(texcoord.x>=blank_region.x && texcoord.x<=blank_region.y)
		return vec4(0.0, 0.0, 0.0, 1.0);
	return vec4(color, 1.0);
}
