// Colour of the diffuse map's centre, tinted and scaled.
#pragma ORV stage(vertex)
layout(location=0) in vec4 vertex;
uniform mat4 projection_matrix;
uniform mat4 eye_obj_matrix;
void main()
{
  gl_Position = projection_matrix * eye_obj_matrix * vertex;
}
#pragma ORV stage(fragment)
uniform sampler2D diffuse_map;
uniform vec4 tint;
uniform float gain;
layout(location=0) out vec4 frag_color;
void main()
{
  frag_color = texture(diffuse_map, vec2(0.5)) * tint * gain;
}
