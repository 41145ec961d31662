#version 130
#extension GL_ARB_uniform_buffer_object: require
struct MaterialParameters { vec4 ambient; vec4 diffuse; vec4 specular; float shininess; };
struct LightSourceParameters { vec4 position; vec4 diffuse; vec4 specular; };
uniform sampler2D diffuse_map;
uniform Lighting
{
	vec4 ambient_color;
	LightSourceParameters light_sources[2];
};
uniform Material
{
	MaterialParameters material;
};
in vec2 v_texture_coord;
in vec3 v_eye_normal;
in vec3 v_eye_incident_dir;
in vec3 v_eye_light_dir[2];
out vec4 frag_color;
void main()
{
	vec4 diffuse_sample = texture(diffuse_map, v_texture_coord);
	vec3 n_eye_normal = normalize(v_eye_normal);
	vec3 rgb_light_diffuse = vec3(0.0);
	for(int i=0; i<2; ++i)
	{
		rgb_light_diffuse += max(dot(n_eye_normal, normalize(v_eye_light_dir[i])), 0.0)*light_sources[i].diffuse.rgb;
	}
	vec3 rgb_light_specular = vec3(0.0);
	for(int i=0; i<2; ++i)
	{
		rgb_light_specular += pow(max(dot(normalize(v_eye_light_dir[i]-v_eye_incident_dir), n_eye_normal), 0.0), material.shininess)*light_sources[i].specular.rgb;
	}
	frag_color = vec4(((ambient_color.rgb*material.ambient.rgb*diffuse_sample.rgb)+(rgb_light_diffuse*material.diffuse.rgb*diffuse_sample.rgb)+(rgb_light_specular*material.specular.rgb)), (material.diffuse.a*diffuse_sample.a));
}