// The monitor room's surfaces: the picture on unit 0 times the material's
// diffuse colour, lit by the radiosity probes (the light the two nearest
// probes saw around the surface's normal), a faint cool ambient, and a
// glow of its own for lamps and windows.
//
// The result is sRGB-encoded for the screen. Probe captures draw the room
// with "room_capture.glsl" instead.
import orv_interface;
import room_probes;

#pragma ORV stage(vertex)
void main()
{
	vec4 eye_vertex = eye_obj_matrix*vertex;
	gl_Position = projection_matrix*eye_vertex;
	out vec3 world_position = (inverse(eye_world_matrix)*eye_vertex).xyz;
	out vec3 world_normal = env_eye_matrix*(eye_obj_normal_matrix*normal);
	passthrough;
}

#pragma ORV stage(fragment)
// Cube-map arrays need 4.00: the dialect cannot ask for their extension.
#version 400
void main()
{
	// The two nearest probes, weighted by how much nearer they are than the
	// third, so that the light does not jump where the pair changes.
	int first = 0;
	int second = 0;
	float d1 = 1.0e30;
	float d2 = 1.0e30;
	float d3 = 1.0e30;
	for(int i=0; i<n_radiosity_points; ++i)
	{
		vec3 to_probe = radiosity_points[i]-world_position;
		float d = dot(to_probe, to_probe);
		if(d<d1)
		{
			d3 = d2;
			d2 = d1;
			second = first;
			d1 = d;
			first = i;
		}
		else if(d<d2)
		{
			d3 = d2;
			d2 = d;
			second = i;
		}
		else if(d<d3)
			d3 = d;
	}
	vec3 n = normalize(world_normal);
	float far = 1.0/(d3+0.05);
	float w1 = max(1.0/(d1+0.05)-far, 1.0e-6);
	float w2 = max(1.0/(d2+0.05)-far, 0.0);
	// Mostly the light arriving along the normal; a fifth of the light
	// from behind the surface keeps the screens' colours on what stands
	// behind them, as the glow a camera sees around a lit screen.
	vec3 front = texture(radiosity, vec4(n, float(first))).rgb*w1+texture(radiosity, vec4(n, float(second))).rgb*w2;
	vec3 back = texture(radiosity, vec4(-n, float(first))).rgb*w1+texture(radiosity, vec4(-n, float(second))).rgb*w2;
	vec3 probes = (front*0.8+back*0.2)/(w1+w2);
	vec3 albedo = material.diffuse.rgb*texture(diffuse_map, texcoord.xy).rgb;
	vec3 ambient = vec3(0.016, 0.024, 0.045);
	vec3 light = albedo*(ambient+bounce*max(probes, vec3(0.0))+glow);
	vec3 shown = pow(light/(1.0+0.25*light), vec3(1.0/2.2));
	frag_color = vec4(shown, material.diffuse.a);
}
