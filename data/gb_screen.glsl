// A low-resolution picture enlarged onto a handheld's LCD: its brightness
// falls into one of four green shades, and a faint grid separates the
// picture's pixels.
import postprocess;

#pragma ORV stage(fragment)
void main()
{
	vec3 color = texture(source, texcoord).rgb;
	float level = dot(color, vec3(0.299, 0.587, 0.114));
	vec3 shade = vec3(0.06, 0.22, 0.06);
	if(level>=0.75)
		shade = vec3(0.61, 0.74, 0.06);
	else if(level>=0.5)
		shade = vec3(0.55, 0.67, 0.06);
	else if(level>=0.25)
		shade = vec3(0.19, 0.38, 0.19);
	// Where in its picture pixel this output pixel lies.
	vec2 cell = fract(texcoord*vec2(textureSize(source, 0)));
	if(cell.x<0.17 || cell.y<0.17)
		shade *= 0.85;
	frag_color = vec4(shade, 1.0);
}
