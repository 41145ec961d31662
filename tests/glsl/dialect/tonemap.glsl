// Tone mapping: exposure, a response curve per channel and an optional
// vignette, switched by a constant that an importer may declare again.
import postprocess;

const bool use_vignette = true;

uniform ToneMapping
{
	float exposure;
	vec3 brightness_response;
	float vignette_strength;
};

#pragma ORV stage(fragment)
vec3 get_exposed()
{
	return texture(source, texcoord).rgb*exposure;
}

float vignette()
{
	vec2 centred = texcoord*2.0-1.0;
	return 1.0-dot(centred, centred)*vignette_strength;
}

vec3 respond(vec3 exposed)
{
	vec3 curve = vec3(1.0)-exp(-exposed);
	return pow(curve, brightness_response);
}

void main()
{
	vec3 mapped = respond(get_exposed());
	if(use_vignette)
		mapped *= clamp(vignette(), 0.0, 1.0);
	else if(exposure<0.0)
		discard;
	frag_color = vec4(mapped, 1.0);
}
