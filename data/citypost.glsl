// The city at night, finished from its depth buffer. Each visible point is
// found in the world: where nine taps of the shadow map find it hidden
// from the moon, the share of its colour that the scene pass marked as
// moonlight (in alpha) goes; the sodium lamps around its nearest crossing
// light it by their distance, the way it faces them and whether it lies
// below them; then it fades into the haze with its distance. Where nothing
// was drawn the night sky goes from the haze at the horizon to deep blue,
// with stars and the moon where the shadow light comes from.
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

// The haze: half gone at 200 units.
const float fog_density = 0.0035;
const vec3 fog_color = vec3(0.045, 0.06, 0.11);
// The lamp heads of "Streetlight.object" hang 5.1 up.
const float lamp_height = 5.1;
const vec3 lamp_color = vec3(1.0, 0.58, 0.22);
// Half the width of the soft shadow edge, in shadow map texels.
const float shadow_softness = 3.0;

#pragma ORV stage(fragment)
vec3 eye_position(vec2 coord)
{
	vec4 eye = inverse_projection*vec4(coord*2.0-1.0, texture(depth, coord).r*2.0-1.0, 1.0);
	return eye.xyz/eye.w;
}

float city_hash(vec2 p)
{
	return fract(sin(dot(p, vec2(12.9898, 78.233)))*43758.5453);
}

void main()
{
	vec4 color = texture(source, texcoord);
	float z = texture(depth, texcoord).r;
	// Toward the moon: against the way depth grows in the shadow map.
	vec3 eye_moon = -normalize(vec3(shadow_matrix[0][2], shadow_matrix[1][2], shadow_matrix[2][2]));
	vec3 moon = mat3(world_eye_matrix)*eye_moon;
	if(z>=1.0)
	{
		vec4 far = inverse_projection*vec4(vertex.xy, 1.0, 1.0);
		vec3 view = normalize(mat3(world_eye_matrix)*(far.xyz/far.w));
		float height = max(view.z, 0.0);
		vec3 sky = mix(fog_color*1.3, vec3(0.004, 0.007, 0.025), pow(height, 0.6));
		vec2 cell = floor(vec2(atan(view.y, view.x)*300.0, view.z*500.0));
		float star = step(0.997, city_hash(cell))*smoothstep(0.1, 0.4, height);
		float towards = max(dot(view, moon), 0.0);
		vec3 glow = vec3(0.7, 0.78, 1.0)*(pow(towards, 400.0)*0.4+pow(towards, 12.0)*0.05);
		float disc = smoothstep(0.99975, 0.9998, towards);
		frag_color = vec4((sky+glow+vec3(0.55, 0.6, 0.7)*star*(0.4+city_hash(cell+7.0))+vec3(1.3, 1.3, 1.2)*disc), 1.0);
		return;
	}
	vec3 eye = eye_position(texcoord);
	vec3 world = (world_eye_matrix*vec4(eye, 1.0)).xyz;

	// Moon shadow, softened over the nine taps; nothing outside the map.
	vec3 shadow_coord = (shadow_matrix*vec4(eye, 1.0)).xyz;
	float lit = 1.0;
	if(all(greaterThan(shadow_coord.xy, vec2(0.0))) && all(lessThan(shadow_coord.xy, vec2(1.0))))
	{
		vec2 tap = shadow_softness/vec2(textureSize(shadow, 0));
		lit = 0.0;
		for(int i=0; i<9; ++i)
			lit += vec4(texture(shadow, vec3(shadow_coord.xy+shadow_offset[i]*tap, shadow_coord.z))).r;
		lit /= 9.0;
	}
	vec3 result = color.rgb*(1.0-color.a*(1.0-lit));

	// The surface's normal from the nearer neighbour on each axis, so that
	// edges do not bend it.
	vec2 texel = 1.0/vec2(textureSize(depth, 0));
	vec3 right = eye_position(texcoord+vec2(texel.x, 0.0))-eye;
	vec3 left = eye-eye_position(texcoord-vec2(texel.x, 0.0));
	vec3 up = eye_position(texcoord+vec2(0.0, texel.y))-eye;
	vec3 down = eye-eye_position(texcoord-vec2(0.0, texel.y));
	vec3 dx = abs(right.z)<abs(left.z) ? right : left;
	vec3 dy = abs(up.z)<abs(down.z) ? up : down;
	vec3 normal = normalize(mat3(world_eye_matrix)*cross(dx, dy));

	// Crossings lie every two cells (60 units), the first one cell (30
	// units) past the base point; their lamps are given around them.
	vec2 local = mod(world.xy-base_point.xy, 60.0)-30.0;
	float pool = 0.0;
	for(int i=0; i<8; ++i)
	{
		vec3 to_lamp = vec3(streetlights[i]-local, lamp_height-(world.z-base_point.z));
		float d2 = dot(to_lamp, to_lamp);
		float distance = inversesqrt(d2);
		float facing = max(dot(normal, to_lamp), 0.0)*distance;
		// The lamps shine down: little reaches above their heads.
		float cone = clamp(0.2+1.2*to_lamp.z*distance, 0.0, 1.0);
		float reach = max(1.0-d2/484.0, 0.0);
		pool += facing*cone*reach*reach*20.0/(20.0+d2);
	}
	// The lamps light the surface's own colour, which the scene pass lit
	// dimly; a floor keeps the darkest asphalt from staying black.
	result += lamp_color*pool*(0.45+2.5*color.rgb)*2.2;
	float clear = exp(eye.z*fog_density);
	result = mix(fog_color, result, clear);
	frag_color = vec4(result, 1.0);
}
