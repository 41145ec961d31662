// Adds the blurred image to the source, brighter where the source is
// bright.
import postprocess;
import bloom;

#pragma ORV stage(fragment)
float luminance(vec3 rgb)
{
	return dot(rgb, vec3(0.2126, 0.7152, 0.0722));
}

void main()
{
	vec4 sharp = texture(source, texcoord);
	vec4 glow = texture(blurred, texcoord);
	float factor = 0.0;
	for(int i=0; i<levels; ++i)
		factor += factors[i];
	float bright = smoothstep(0.5, 1.0, luminance(sharp.rgb));
	frag_color = vec4(sharp.rgb+glow.rgb*factor*strength*bright, sharp.a);
}
