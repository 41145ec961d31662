// Triangles through a geometry stage that hands each vertex on unchanged,
// and a second copy of each offset along its face normal.
#version 150

uniform mat4 projection_matrix;
uniform float extrusion;

#pragma ORV stage(vertex)
in vec4 vertex;
in vec3 normal;
in vec4 color;
void main()
{
	gl_Position = vertex;
	passthrough;
}

#pragma ORV stage(geometry)
layout(triangles) in;
layout(triangle_strip, max_vertices=6) out;
void main()
{
	for(int i=0; i<3; ++i)
	{
		passthrough[i];
		gl_Position = projection_matrix*gl_in[i].gl_Position;
		EmitVertex();
	}
	EndPrimitive();
	vec3 edge1 = gl_in[1].gl_Position.xyz-gl_in[0].gl_Position.xyz;
	vec3 edge2 = gl_in[2].gl_Position.xyz-gl_in[0].gl_Position.xyz;
	vec3 face_normal = normalize(cross(edge1, edge2));
	for(int i=0; i<3; ++i)
	{
		passthrough[i];
		vec4 offset = vec4(face_normal*extrusion, 0.0);
		gl_Position = projection_matrix*(gl_in[i].gl_Position+offset);
		EmitVertex();
	}
	EndPrimitive();
}

#pragma ORV stage(fragment)
out vec4 frag_color;
void main()
{
	frag_color = color*max(normal.z, 0.2);
}
