// Every face of one cube of a cube-map array in one draw, as a probe's
// cube is drawn: the geometry stage sends each triangle to the six layers
// of the cube, with the face's number as a flat integer for the fragment
// stage. No "#version": the geometry stage needs 1.50 on its own.
uniform int cube;

#pragma ORV stage(vertex)
layout(location=0) in vec2 corner;
void main()
{
	gl_Position = vec4(corner, 0.0, 1.0);
}

#pragma ORV stage(geometry)
layout(triangles) in;
layout(triangle_strip, max_vertices=18) out;
void main()
{
	for(int face=0; face<6; ++face)
	{
		for(int i=0; i<3; ++i)
		{
			gl_Layer = cube*6+face;
			out flat int face_index = face;
			gl_Position = gl_in[i].gl_Position;
			EmitVertex();
		}
		EndPrimitive();
	}
}

#pragma ORV stage(fragment)
out vec4 frag_color;
void main()
{
	frag_color = vec4(float(face_index+1)/8.0, float(cube), 0.0, 1.0);
}
