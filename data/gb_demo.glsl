// The handheld's screen, 160 x 144 in four shades of green: a landscape
// scrolling in three layers (clouds, hills, and ground and blocks in 8 x 8
// tiles) under a small sprite that hops along. Time is in beats: the sprite
// lands on every beat and steps between its two walking frames.
import minidemo;
import gb_shades;

#pragma ORV stage(fragment)
const int ground = 112;

// The sprite's pixel at a position in its 12 x 12 box: 0 where it is
// transparent, else 1 light, 2 mid, 3 outline. Two bits a pixel, the left
// column in the highest bits.
int sprite(ivec2 p, int frame)
{
	int rows[12];
	rows[0] = 65280;
	rows[1] = 1005040;
	rows[2] = 3495260;
	rows[3] = 3495767;
	rows[4] = 13981655;
	rows[5] = 13981659;
	rows[6] = 13981019;
	rows[7] = 14308715;
	rows[8] = 3839404;
	rows[9] = 1026800;
	rows[10] = 196800;
	rows[11] = 983280;
	// The feet of the second frame apart, so that the table stays constant:
	// llvmpipe fills and gathers a table with a varying entry per fragment.
	int row = rows[p.y];
	if(frame!=0 && p.y>=10)
		row = p.y==10 ? 49920 : 246720;
	return (row>>((11-p.x)*2))&3;
}

bool in_cloud(vec2 p)
{
	vec2 q = vec2(mod(p.x, 96.0), p.y);
	vec2 a = q-vec2(30.0, 30.0);
	vec2 b = q-vec2(42.0, 26.0);
	vec2 c = q-vec2(55.0, 31.0);
	return dot(a, a)<81.0 || dot(b, b)<144.0 || dot(c, c)<64.0;
}

int sky(ivec2 p, float scroll)
{
	vec2 q = vec2(p)+vec2(scroll*0.25, 0.0);
	if(in_cloud(q))
	{
		bool edge = !in_cloud(q+vec2(1.0, 0.0)) || !in_cloud(q-vec2(1.0, 0.0)) || !in_cloud(q+vec2(0.0, 1.0)) || !in_cloud(q-vec2(0.0, 1.0));
		return edge ? 2 : 0;
	}
	float x = float(p.x)+scroll*0.5;
	int hill = 86+int(floor(9.0*sin(x*0.045)+5.0*sin(x*0.11)));
	if(p.y==hill)
		return 2;
	if(p.y>hill)
		return (p.x+p.y)%4==0 ? 2 : 1;
	return 0;
}

// The ground's tiles: a grass edge over bricks of earth.
int ground_tile(ivec2 p)
{
	int y = p.y-ground;
	if(y==0)
		return 3;
	if(y<4)
		return p.x%4==1 && y==1 ? 2 : 1;
	if(y<6)
		return 2;
	int row = (y-6)/6;
	int x = p.x+(row%2)*6;
	if((y-6)%6==5 || x%12==11)
		return 3;
	return (x%12==1 && (y-6)%6==1) ? 1 : 2;
}

// A floating block of bricks, one tile high, with a light top edge.
int block_tile(ivec2 p)
{
	ivec2 t = ivec2(p.x%8, (p.y-64)%8);
	if(t.x==7 || t.y==7)
		return 3;
	if(t.y==0 || t.x==0)
		return 0;
	return t.x==3 && t.y==3 ? 3 : 1;
}

void main()
{
	ivec2 p = machine_pixel(ivec2(160, 144));
	float scroll = floor(time*24.0);
	ivec2 world = ivec2(p.x+int(scroll), p.y);
	int color = sky(p, scroll);
	if(p.y>=ground)
		color = ground_tile(world);
	else if(p.y>=64 && p.y<72)
	{
		int group = (world.x/8)%14;
		if(group>=5 && group<9)
			color = block_tile(world);
	}

	float hop = fract(time);
	ivec2 corner = ivec2(34, ground-12-int(floor(30.0*4.0*hop*(1.0-hop))));
	ivec2 s = p-corner;
	if(s.x>=0 && s.x<12 && s.y>=0 && s.y<12)
	{
		int pixel = sprite(s, int(floor(time*2.0))%2);
		if(pixel==1)
			color = 0;
		else if(pixel==2)
			color = 1;
		else if(pixel==3)
			color = 3;
	}
	frag_color = vec4(gb_shade(color), 1.0);
}
