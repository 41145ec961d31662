// A lit material: feature switches that an importer declares again with
// true, and accessors without parameters that an importer may replace.
import interface;

const bool use_vertex_color = false;
const bool use_lighting = false;
const bool use_specular = false;
const bool use_sky = false;
const bool use_fog = false;
const bool use_diffuse_map = false;
const bool use_normal_map = false;
const bool use_environment_map = false;

#pragma ORV stage(vertex)
vec4 get_vertex_position()
{
	return vertex;
}

vec3 get_vertex_normal()
{
	return normal;
}

void material_transform_and_lighting()
{
	out vec4 eye_vertex = eye_obj_matrix*get_vertex_position();
	gl_Position = projection_matrix*eye_vertex;
	out vec3 eye_normal = eye_obj_normal_matrix*get_vertex_normal();
	vec3 eye_tangent = eye_obj_normal_matrix*tangent;
	vec3 eye_binormal = eye_obj_normal_matrix*binormal;
	out mat3 eye_tbn_matrix = mat3(eye_tangent, eye_binormal, eye_normal);
	vec3 incident = normalize(eye_vertex.xyz);
	vec4 light_position = light_sources[0].position;
	vec3 light = normalize(light_position.xyz-eye_vertex.xyz*light_position.w);
	if(use_normal_map)
	{
		incident = incident*eye_tbn_matrix;
		light = light*eye_tbn_matrix;
	}
	out vec3 incident_dir = incident;
	out vec3 light_dir = light;
	out vec3 tbn_zenith_dir = eye_zenith_dir*eye_tbn_matrix;
	out float fog_coord = eye_vertex.z;
}

void main()
{
	material_transform_and_lighting();
	passthrough;
}

#pragma ORV stage(fragment)
vec3 surface_normal;
vec4 diffuse_sample;

vec4 get_diffuse_sample()
{
	return texture(diffuse_map, texcoord.xy);
}

vec3 get_normal_sample()
{
	return texture(normal_map, texcoord.xy).xyz*2.0-1.0;
}

vec4 get_environment_sample(vec3 direction)
{
	return texture(environment, env_eye_matrix*direction);
}

vec3 material_lighting()
{
	vec3 zenith = use_normal_map ? tbn_zenith_dir : eye_zenith_dir;
	vec3 ambient = ambient_color.rgb;
	if(use_sky)
		ambient += (dot(surface_normal, zenith)*0.5+0.5)*sky_color.rgb;
	float diffuse = max(dot(surface_normal, normalize(light_dir)), 0.0);
	vec3 half_dir = normalize(light_dir-incident_dir);
	float specular = pow(max(dot(half_dir, surface_normal), 0.0), material.shininess);
	vec3 result = material.ambient.rgb*ambient+material.diffuse.rgb*diffuse*light_sources[0].diffuse.rgb;
	if(use_diffuse_map)
		result *= diffuse_sample.rgb;
	if(use_specular)
		result += material.specular.rgb*specular*light_sources[0].specular.rgb;
	return result;
}

float material_transparency()
{
	float alpha = material.diffuse.a;
	if(use_diffuse_map)
		alpha *= diffuse_sample.a;
	return alpha;
}

vec3 material_reflection()
{
	vec3 reflected = reflect(incident_dir, surface_normal);
	if(use_normal_map)
		reflected = eye_tbn_matrix*reflected;
	return get_environment_sample(reflected).rgb*reflectivity;
}

vec4 material_color()
{
	vec4 result = vec4(1.0);
	if(use_vertex_color)
		result *= color;
	if(use_diffuse_map)
		result *= diffuse_sample;
	return result;
}

void main()
{
	if(use_normal_map)
		surface_normal = get_normal_sample();
	else
		surface_normal = normalize(eye_normal);
	diffuse_sample = get_diffuse_sample();

	vec4 result;
	if(use_lighting)
		result = vec4(material_lighting(), material_transparency());
	else
		result = material_color();
	if(use_environment_map)
		result += vec4(material_reflection(), 0.0);
	if(use_fog)
	{
		float fog_value = exp(fog_coord*fog_density);
		result.rgb = mix(fog_color.rgb, result.rgb, fog_value);
	}
	frag_color = result;
}
