// What the bloom passes share: the blurred image and the strength of each
// blur level.
uniform sampler2D blurred;

uniform BloomParams
{
	float factors[4];
	int levels;
	float strength;
};
