// The PC's screen, 320 x 240 in 256 colours: a plasma of four waves through
// a palette that cycles, every colour at the video card's six bits a
// channel. Time is in beats: on every beat the plasma kicks outwards and
// flashes.
import minidemo;

#pragma ORV stage(fragment)
// Stop 0 to 6 of the palette, the last the first again: chosen, not
// indexed, since llvmpipe gathers a table per fragment.
vec3 stop(int i)
{
	vec3 deep_blue = vec3(0.01, 0.0, 0.12);
	if(i<3)
		return i==0 ? deep_blue : (i==1 ? vec3(0.35, 0.0, 0.6) : vec3(0.95, 0.05, 0.5));
	return i==3 ? vec3(1.0, 0.5, 0.0) : (i==4 ? vec3(1.0, 0.95, 0.45) : (i==5 ? vec3(0.0, 0.6, 0.95) : deep_blue));
}

// The palette: deep blue, violet, pink, orange, pale yellow, cyan and back,
// over 256 entries.
vec3 vga_color(int index)
{
	float f = float(index)/256.0*6.0;
	int i = int(floor(f));
	return mix(stop(i), stop(i+1), f-float(i));
}

void main()
{
	ivec2 pixel = machine_pixel(ivec2(320, 240));
	float kick = exp(-fract(time)*4.0);
	vec2 p = (vec2(pixel)-vec2(160.0, 120.0))/(1.0+0.12*kick);
	float t = time*0.9;
	vec2 centre = vec2(80.0*sin(t*0.7), 60.0*cos(t*0.9));
	float v = sin(p.x/13.0+t*1.3);
	v += sin(p.y/9.0-t*1.1);
	v += sin((p.x+p.y)/17.0+t*0.8);
	v += sin(length(p-centre)/7.0-t*2.0);
	int index = int(floor((v+4.0)*48.0+time*24.0))%256;
	vec3 c = mix(vga_color(index), vec3(1.0), 0.15*kick);
	frag_color = vec4(floor(c*63.0+0.5)/63.0, 1.0);
}
