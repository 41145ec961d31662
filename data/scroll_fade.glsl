// A wall scroller background: the previous image fades out through violet
// into dark blue, shimmering with noise that moves on every frame, and
// drifts a pixel to the right now and then, so the text leaves a neon
// echo.
import scroll_background;

#pragma ORV stage(fragment)
void main()
{
	vec2 size = vec2(textureSize(source, 0));
	// Whole texels of the noise, a different place every frame.
	vec2 shift = vec2(float((frame*37)%350), float((frame*11)%19))/size;
	float n = texture(noise, texcoord+shift).r;
	float drift = n>0.7 ? 1.0/size.x : 0.0;
	vec3 color = texture(source, texcoord-vec2(drift, 0.0)).rgb;
	color *= vec3(0.9, 0.8, 0.94)*(0.95+0.05*n);
	frag_color = around_text(color);
}
