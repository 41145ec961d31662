// A wall scroller background: the previous image breaks up into glitter.
// Each frame it dims, loses some of its pixels, and new sparks light up in
// gold and ice blue where the noise, read at a new place every frame, is
// high; where the text was bright they are many.
import scroll_background;

#pragma ORV stage(fragment)
void main()
{
	vec2 size = vec2(textureSize(source, 0));
	// Whole texels of the noise, two different places every frame.
	vec2 shift = vec2(float((frame*37)%350), float((frame*11)%19))/size;
	vec2 other = vec2(float((frame*113+171)%350), float((frame*5+9)%19))/size;
	float spark = texture(noise, texcoord+shift).r;
	float loss = texture(noise, texcoord+other).r;
	vec3 previous = texture(source, texcoord).rgb;
	vec3 color = previous*(loss<0.25 ? 0.4 : 0.78);
	// Only the grey of the text makes sparks, not the coloured sparks.
	float grey = max(1.0-3.0*(max(previous.r, max(previous.g, previous.b))-min(previous.r, min(previous.g, previous.b))), 0.0);
	float brightness = dot(previous, vec3(0.299, 0.587, 0.114))*grey;
	if(spark>0.998-0.3*brightness)
		color = loss<0.5 ? vec3(1.0, 0.85, 0.4) : vec3(0.6, 0.9, 1.0);
	frag_color = around_text(color);
}
