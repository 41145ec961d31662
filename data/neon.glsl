// Neon letters: glowing tubes, brightest where they face the eye; the city
// post fogs them with the rest. The colour follows the size of the text
// (the scale of the letter's matrix), rounded: magenta, cyan and amber in
// turn, so that "city_text.txt" picks a sign's colour by its size. Alpha
// 0: no moonlight in it.
import orv_interface;

#pragma ORV stage(vertex)
void main()
{
	out vec4 eye_vertex = eye_obj_matrix*vertex;
	gl_Position = projection_matrix*eye_vertex;
	out vec3 eye_normal = eye_obj_normal_matrix*normal;
	float hue = mod(floor(length(eye_obj_matrix[0].xyz)+0.5), 3.0);
	out vec3 tube_color = hue<0.5 ? vec3(1.0, 0.1, 0.7) : hue<1.5 ? vec3(0.05, 0.75, 1.0) : vec3(1.0, 0.42, 0.02);
}

#pragma ORV stage(fragment)
void main()
{
	float facing = abs(dot(normalize(eye_normal), normalize(eye_vertex.xyz)));
	frag_color = vec4(tube_color*(1.4+1.0*facing), 0.0);
}
