// The city's tiles: copies of one mesh, each placed by the first three rows
// of its instance matrix. Surfaces take the ambient light (brighter facing
// up) and the moon, light 0; lamps and beacons glow; each window of each
// copy is lit or dark by a hash of the copy's place and the window's
// number. Alpha carries the share of the colour that is moonlight, so that
// the city post can take it away where the moon is hidden; the post also
// adds the street lamps' light and the fog.
import orv_interface;

#pragma ORV stage(vertex)
float city_hash(vec3 p)
{
	return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719)))*43758.5453);
}

void main()
{
	vec4 world = vec4(dot(instance_transform[0], vertex), dot(instance_transform[1], vertex), dot(instance_transform[2], vertex), 1.0);
	gl_Position = projection_matrix*eye_obj_matrix*world;
	vec3 world_normal = vec3(dot(instance_transform[0].xyz, normal), dot(instance_transform[1].xyz, normal), dot(instance_transform[2].xyz, normal));
	out vec3 eye_normal = eye_obj_normal_matrix*world_normal;

	// The kind of surface and the window number come in the texture
	// coordinates: 0 lit, 1 glowing, 2 window, 3 shop window.
	vec3 place = vec3(instance_transform[0].w, instance_transform[1].w, instance_transform[2].w);
	int kind = int(texcoord.x+0.5);
	vec3 surface = color.rgb;
	vec3 glow = vec3(0.0);
	if(kind==1)
	{
		surface = vec3(0.0);
		glow = color.rgb*1.6;
	}
	else if(kind>=2)
	{
		float h = city_hash(place*0.37+vec3(texcoord.y*1.73, texcoord.y*0.61, 0.0));
		float tint = city_hash(place.yzx*0.53+vec3(texcoord.y*2.9));
		vec3 light = tint<0.55 ? vec3(1.0, 0.74, 0.42) : tint<0.85 ? vec3(0.95, 0.86, 0.68) : vec3(0.55, 0.7, 1.0);
		float share = kind==2 ? 0.26 : 0.7;
		if(h<share)
			glow = light*(kind==2 ? 0.4+0.5*h/share : 1.0);
	}
	out vec3 albedo = surface;
	out vec3 emission = glow;
}

#pragma ORV stage(fragment)
void main()
{
	vec3 n = normalize(eye_normal);
	float up = dot(n, eye_zenith_dir)*0.35+0.65;
	vec3 ambient = ambient_color.rgb*albedo*up;
	vec3 moon = light_sources[0].diffuse.rgb*albedo*max(dot(n, normalize(light_sources[0].position.xyz)), 0.0);
	vec3 result = ambient+moon+emission;
	vec3 luma = vec3(0.3, 0.59, 0.11);
	float share = dot(moon, luma)/max(dot(result, luma), 0.0001);
	frag_color = vec4(result, clamp(share, 0.0, 1.0));
}
