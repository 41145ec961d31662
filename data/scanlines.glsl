// A low-resolution picture enlarged onto a CRT: every fourth row of the
// output is darker, so that at a scale of 4 each picture row ends in a
// scanline.
import postprocess;

#pragma ORV stage(fragment)
void main()
{
	vec4 color = texture(source, texcoord);
	if(mod(floor(gl_FragCoord.y), 4.0)==3.0)
		color.rgb *= 0.75;
	frag_color = color;
}
