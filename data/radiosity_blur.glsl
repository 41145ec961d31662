// Reduces the capture cube to one probe: each of the probe's six faces is
// the cosine-weighted sum of the capture cube, read at the level of the
// probe's size, along the kernel directions around the face's axis. The
// quad is drawn once; the geometry stage sends it to the six layers.
uniform samplerCube capture;
// Per face: the s, t and axis directions as columns.
uniform mat3 faces[6];
uniform vec3 directions[17];
uniform float weight_sum;
uniform int sample_lod;
// The probe's first array layer.
uniform int base_layer;

#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
void main()
{
	gl_Position = vertex;
}

#pragma ORV stage(geometry)
#version 150
layout(triangles) in;
layout(triangle_strip, max_vertices=18) out;
void main()
{
	for(int f=0; f<6; ++f)
	{
		for(int i=0; i<3; ++i)
		{
			gl_Layer = base_layer+f;
			out flat int face = f;
			gl_Position = gl_in[i].gl_Position;
			EmitVertex();
		}
		EndPrimitive();
	}
}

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
