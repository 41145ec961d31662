// One direction of a separable Gaussian blur: the weights of the taps on
// either side of the centre, and the step between two taps.
import postprocess;

const int max_taps = 9;

uniform BlurParams
{
	float weights[max_taps];
	int taps;
	vec2 delta;
};

#pragma ORV stage(fragment)
vec4 get_tap(int i)
{
	return texture(source, texcoord+delta*float(i));
}

void main()
{
	vec4 sum = get_tap(0)*weights[0];
	for(int i=1; i<taps; ++i)
	{
		float weight = weights[i];
		sum += (get_tap(i)+get_tap(-i))*weight;
	}
	frag_color = sum;
}
