// A wall scroller background: the previous image fades and smears up and to
// the right by up to a pixel, along noise that moves on every frame, so the
// text leaves a flickering trail. The span the text covers stays dark so
// that the text reads.
import postprocess;

uniform sampler2D noise;
// The covered span from left to right, in texture coordinates.
uniform vec2 blank_region;
uniform int frame;

#pragma ORV stage(fragment)
void main()
{
	vec2 texel = 1.0/vec2(textureSize(source, 0));
	float n = texture(noise, fract(texcoord+vec2(0.0, float(frame)*7.0*texel.y))).r;
	vec2 from = texcoord-vec2(n, 1.0-n)*texel;
	vec3 color = texture(source, from).rgb*(0.92-0.08*n);
	if(texcoord.x>=blank_region.x && texcoord.x<=blank_region.y)
		color = vec3(0.0);
	frag_color = vec4(color, 1.0);
}
