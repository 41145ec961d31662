// The stand-in room's surfaces: the material's diffuse colour under the
// light of the nearest radiosity probe, read along the world normal, and a
// little light of their own so that the first captures are not black.
import orv_interface;

uniform samplerCubeArray radiosity;
// Room for a probe file's points; n_radiosity_points says how many count.
uniform vec3 radiosity_points[16];
uniform int n_radiosity_points;

#pragma ORV stage(vertex)
void main()
{
	out vec4 eye_vertex = eye_obj_matrix*vertex;
	gl_Position = projection_matrix*eye_vertex;
	out vec3 eye_normal = eye_obj_normal_matrix*normal;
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
		vec3 to_probe = (eye_world_matrix*vec4(radiosity_points[i], 1.0)).xyz-eye_vertex.xyz;
		float d = dot(to_probe, to_probe);
		if(d<best)
		{
			best = d;
			nearest = i;
		}
	}
	vec3 world_normal = env_eye_matrix*normalize(eye_normal);
	vec3 light = texture(radiosity, vec4(world_normal, float(nearest))).rgb;
	frag_color = vec4(material.diffuse.rgb*(light+0.25), material.diffuse.a);
}
