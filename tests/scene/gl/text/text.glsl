// Text placed by its vertices: scale turns a unit into clip space and shift
// moves the origin, so that tests choose how many pixels a unit covers.
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
layout(location=8) in vec2 texcoord;
uniform vec2 scale;
uniform vec2 shift;
void main()
{
  out vec2 uv = texcoord;
  gl_Position = vec4(vertex.xy*scale+shift, 0.0, 1.0);
}
#pragma ORV stage(fragment)
uniform sampler2D diffuse_map;
layout(location=0) out vec4 frag_color;
void main()
{
  frag_color = texture(diffuse_map, uv);
}
