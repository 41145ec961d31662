// A pass that copies its source.
import postprocess;

#pragma ORV stage(fragment)
void main()
{
	frag_color = texture(source, texcoord);
}
