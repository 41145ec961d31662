// The monitor room's surfaces as a probe captures them: the picture on
// unit 0 times the material's diffuse colour under the light the nearest
// probe saw along the normal, plus the surface's own glow, in linear light.
// Cheaper than "room.glsl", since each probe draws the room six times.
//
// The probe data's "env_eye_matrix" belongs to the last screen camera, so
// the normal is taken to the world with the probe camera's own matrix.
import orv_interface;
import room_probes;

#pragma ORV stage(vertex)
void main()
{
	vec4 eye_vertex = eye_obj_matrix*vertex;
	gl_Position = projection_matrix*eye_vertex;
	mat4 world_eye = inverse(eye_world_matrix);
	out vec3 world_position = (world_eye*eye_vertex).xyz;
	out vec3 world_normal = mat3(world_eye)*(eye_obj_normal_matrix*normal);
	passthrough;
}

#pragma ORV stage(fragment)
// Cube-map arrays need 4.00: the dialect cannot ask for their extension.
#version 400
void main()
{
	int nearest = 0;
	float best = 1.0e30;
	for(int i=0; i<n_radiosity_points; ++i)
	{
		vec3 to_probe = radiosity_points[i]-world_position;
		float d = dot(to_probe, to_probe);
		if(d<best)
		{
			best = d;
			nearest = i;
		}
	}
	vec3 probe = texture(radiosity, vec4(normalize(world_normal), float(nearest))).rgb;
	vec3 albedo = material.diffuse.rgb*texture(diffuse_map, texcoord.xy).rgb;
	vec3 ambient = vec3(0.016, 0.024, 0.045);
	frag_color = vec4(albedo*(ambient+bounce*max(probe, vec3(0.0))+glow), material.diffuse.a);
}
