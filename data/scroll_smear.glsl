// A wall scroller background: the previous image fades and smears up and to
// the right by up to a pixel, along noise that moves on every frame, so the
// text leaves a flickering trail.
import scroll_background;

#pragma ORV stage(fragment)
void main()
{
	vec2 texel = 1.0/vec2(textureSize(source, 0));
	float n = texture(noise, fract(texcoord+vec2(0.0, float(frame)*7.0*texel.y))).r;
	vec2 from = texcoord-vec2(n, 1.0-n)*texel;
	vec3 color = texture(source, from).rgb*(0.92-0.08*n);
	frag_color = around_text(color);
}
