// Copies one probe's six faces from the finished probe array into the one
// being written, layer for layer.
uniform samplerCubeArray radiosity;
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

#pragma ORV stage(fragment)
// Cube-map arrays need 4.00: the dialect cannot ask for their extension.
#version 400
layout(location=0) out vec4 frag_color;
void main()
{
	// Through the centre of the texel being written.
	vec2 st = gl_FragCoord.xy*2.0/vec2(textureSize(radiosity, 0).xy)-1.0;
	frag_color = textureLod(radiosity, vec4(faces[face]*vec3(st, 1.0), float(base_layer/6)), 0.0);
}
