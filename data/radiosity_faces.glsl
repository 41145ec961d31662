// What the probe passes share: the quad is drawn once and the geometry
// stage sends it to the probe's six layers, telling the fragment stage the
// face in "face".

// Per face: the s, t and axis directions as columns.
uniform mat3 faces[6];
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
