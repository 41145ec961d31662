// What every mini demo imports: the full-screen quad's frame, the
// monitor's size in pixels ("screen_size") and the beat ("time"). The demos
// draw in their machine's own pixels, so that the picture scales with the
// screen and a bigger screen shows the same pixels larger.
import postprocess;

uniform ivec2 screen_size;
uniform float time;

#pragma ORV stage(fragment)
// The machine pixel under this fragment on a machine screen of the given
// size, counted from the top left as the machines count.
ivec2 machine_pixel(ivec2 machine_size)
{
	vec2 p = floor(gl_FragCoord.xy*vec2(machine_size)/vec2(screen_size));
	return ivec2(int(p.x), machine_size.y-1-int(p.y));
}
