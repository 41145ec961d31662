// Reduces the capture cube to one probe: each of the probe's six faces is
// the cosine-weighted sum of the capture cube, read at the level of the
// probe's size, along the kernel directions around the face's axis.
import radiosity_faces;
uniform samplerCube capture;
uniform vec3 directions[17];
uniform float weight_sum;
uniform int sample_lod;

#pragma ORV stage(fragment)
layout(location=0) out vec4 frag_color;
void main()
{
	vec3 sum = vec3(0.0);
	for(int k=0; k<17; ++k)
	{
		vec3 dir = directions[k];
		sum += textureLod(capture, faces[face]*dir, float(sample_lod)).rgb*dir.z;
	}
	frag_color = vec4(sum/weight_sum, 1.0);
}
