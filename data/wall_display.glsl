// The wall displays: their stretch of the wall scroller's picture, which a
// wall segment puts on "diffuse_map" with its left edge in scroller pixels
// as "offset". The technique says how many pixels the display spans.
import orv_interface;

uniform ivec2 offset;
uniform float span;

#pragma ORV stage(vertex)
void main()
{
	gl_Position = projection_matrix*eye_obj_matrix*vertex;
	out vec2 uv = texcoord.xy;
}

#pragma ORV stage(fragment)
void main()
{
	vec2 size = vec2(textureSize(diffuse_map, 0));
	vec2 at = vec2((float(offset.x)+uv.x*span)/size.x, uv.y+float(offset.y)/size.y);
	frag_color = vec4(texture(diffuse_map, at).rgb, 1.0);
}
