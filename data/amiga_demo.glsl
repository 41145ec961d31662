// The 16-bit home computer's screen, 320 x 256: a copper gradient behind a
// wall of grid lines with two copper bars sweeping over it, a floor in
// perspective, and the red and white chequered ball bouncing across with
// its shadow on the wall and on the floor. Every colour is one of the
// machine's 4096 (four bits a channel). Time is in beats: the ball lands on
// every beat.
import minidemo;

const float radius = 68.0;
const float floor_line = 220.0;

// What depends on the beat alone is worked out once per corner of the
// quad rather than per pixel, and reaches the pixels unchanged.
#pragma ORV stage(vertex)
void main()
{
	gl_Position = vertex;
	// The copper bars' centres.
	flat out vec2 bar_centre = 100.0+70.0*sin(time*0.9+vec2(0.0, 2.6));
	float bounce = fract(time);
	float sweep = abs(fract(time/7.0)*2.0-1.0);
	flat out vec2 ball_centre = vec2(radius+10.0+sweep*(300.0-2.0*radius), floor_line-radius-84.0*4.0*bounce*(1.0-bounce));
	// The ball turns by spin about its axis: a point's sector of sixteen
	// round it is even where sin(8*(longitude+spin)) is positive, so the
	// sectors need the point's angle times 8 turned by 8*spin.
	float spin = time*2.2*8.0;
	flat out vec2 spin_turn = vec2(cos(spin), sin(spin));
}

#pragma ORV stage(fragment)

// To the machine's four bits a channel.
vec3 amiga_color(vec3 c)
{
	return floor(clamp(c, 0.0, 1.0)*15.0+0.5)/15.0;
}

// The copper list: the gradient down the wall and the two bars.
vec3 copper(float y)
{
	vec3 top = vec3(0.0, 0.02, 0.25);
	vec3 middle = vec3(0.42, 0.06, 0.5);
	vec3 low = vec3(0.95, 0.32, 0.38);
	vec3 horizon = vec3(1.0, 0.78, 0.3);
	vec3 c = mix(top, middle, clamp(y/110.0, 0.0, 1.0));
	c = mix(c, low, clamp((y-110.0)/70.0, 0.0, 1.0));
	c = mix(c, horizon, clamp((y-180.0)/40.0, 0.0, 1.0));
	vec2 d = abs(y-bar_centre)/9.0;
	if(d.x<1.0)
		c = mix(c, vec3(0.3, 1.0, 1.0)*(1.0-0.6*d.x), 1.0-d.x*d.x);
	if(d.y<1.0)
		c = mix(c, vec3(1.0, 0.9, 0.35)*(1.0-0.6*d.y), 1.0-d.y*d.y);
	return c;
}

vec3 wall(vec2 p)
{
	vec3 c = copper(p.y);
	if(mod(p.x, 20.0)<1.0 || mod(p.y, 20.0)<1.0)
		c = c*0.55+vec3(0.22, 0.0, 0.3);
	return c;
}

vec3 floor_color(vec2 p)
{
	float depth = 300.0/(p.y-floor_line+6.0);
	vec2 ground = vec2((p.x-160.0)*depth/160.0, depth-time*2.0);
	vec2 line = abs(fract(ground)-0.5);
	vec3 c = vec3(0.12, 0.0, 0.2);
	if(max(line.x, line.y)>0.5-0.06*depth)
		c = vec3(0.65, 0.12, 0.7)*clamp(2.0-depth*0.25, 0.3, 1.0);
	return c;
}

void main()
{
	ivec2 pixel = machine_pixel(ivec2(320, 256));
	vec2 p = vec2(pixel)+0.5;
	vec2 centre = ball_centre;

	vec3 c;
	if(p.y<floor_line)
	{
		c = wall(p);
		vec2 shadow = (p-centre-vec2(22.0, 10.0))/radius;
		if(dot(shadow, shadow)<1.0)
			c *= 0.45;
	}
	else
	{
		c = floor_color(p);
		float height = 1.0-(floor_line-radius-centre.y)/84.0*0.4;
		vec2 shadow = (p-vec2(centre.x+10.0, floor_line+10.0))/vec2(radius*height, 9.0*height);
		if(dot(shadow, shadow)<1.0)
			c *= 0.4;
	}

	vec2 d = (p-centre)/radius;
	float r2 = dot(d, d);
	if(r2<1.0)
	{
		vec3 n = vec3(d.x, -d.y, sqrt(1.0-r2));
		// The spin axis leans to the right.
		float lean = 0.35;
		vec3 m = vec3(n.x*cos(lean)-n.y*sin(lean), n.x*sin(lean)+n.y*cos(lean), n.z);
		// The chequer's squares are an eighth of pi wide in longitude and
		// latitude; only the parities of the two counts matter. The
		// latitude count is how many of the rows' sines m.y reaches, the
		// longitude's parity the sign of sin(8*longitude), from the point's
		// angle round the axis multiplied by itself three times.
		vec4 rows = vec4(0.9238795, 0.7071068, 0.3826834, 0.0);
		vec4 below = step(-rows, vec4(m.y));
		vec3 above = step(rows.xyz, vec3(m.y));
		float latitude = dot(below, vec4(1.0))+dot(above, vec3(1.0));
		vec2 a = vec2(m.z, m.x);
		a = vec2(a.x*a.x-a.y*a.y, 2.0*a.x*a.y);
		a = vec2(a.x*a.x-a.y*a.y, 2.0*a.x*a.y);
		a = vec2(a.x*a.x-a.y*a.y, 2.0*a.x*a.y);
		float longitude = a.y*spin_turn.x+a.x*spin_turn.y<0.0 ? 1.0 : 0.0;
		float check = mod(longitude+latitude, 2.0);
		bool dark = dot(n, normalize(vec3(-0.5, 0.6, 0.65)))<-0.05;
		if(check<0.5)
			c = dark ? vec3(0.6, 0.0, 0.07) : vec3(0.94, 0.07, 0.07);
		else
			c = dark ? vec3(0.67, 0.67, 0.73) : vec3(1.0);
	}
	frag_color = vec4(amiga_color(c), 1.0);
}
