// The city at night, lit from its depth buffer: each visible point is found
// in the world, darkened where nine taps of the shadow map find it hidden
// from the moon, and brightened in the pools of the street lights around
// its nearest crossing.
import postprocess;

uniform sampler2D depth;
uniform sampler2DShadow shadow;

uniform CityPostParams
{
	mat4 inverse_projection;
	mat4 world_eye_matrix;
	mat4 shadow_matrix;
	vec2 shadow_offset[9];
	vec2 streetlights[8];
	vec3 base_point;
};

#pragma ORV stage(fragment)
void main()
{
	vec4 color = texture(source, texcoord);
	float z = texture(depth, texcoord).r;
	// The sky stays as the scene left it.
	if(z>=1.0)
	{
		frag_color = color;
		return;
	}
	vec4 eye = inverse_projection*vec4(vertex.xy, z*2.0-1.0, 1.0);
	eye /= eye.w;
	vec3 world = (world_eye_matrix*eye).xyz;

	vec3 shadow_coord = (shadow_matrix*eye).xyz;
	vec2 tap = 1.5/vec2(textureSize(shadow, 0));
	float lit = 0.0;
	for(int i=0; i<9; ++i)
		lit += vec4(texture(shadow, vec3(shadow_coord.xy+shadow_offset[i]*tap, shadow_coord.z))).r;
	lit /= 9.0;

	// Crossings lie every two cells (60 units), the first one cell (30
	// units) past the base point; the lamps hang 4 units up.
	vec2 local = mod(world.xy-base_point.xy-30.0, 60.0)-30.0;
	float pool = 0.0;
	for(int i=0; i<8; ++i)
	{
		vec3 d = vec3(local-streetlights[i], world.z-base_point.z-4.0);
		pool += 40.0/(40.0+dot(d, d));
	}
	vec3 lamp = vec3(1.0, 0.75, 0.45)*min(pool, 1.0);
	frag_color = vec4(color.rgb*(0.35+0.65*lit)+lamp*0.6*(0.25+color.rgb), color.a);
}
