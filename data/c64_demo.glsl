// The 8-bit home computer's screen, 400 x 280 with the 320 x 200 text area
// in the middle: the border with raster bars rolling through it, a ready
// prompt, and a big scroller of 8 x 8 blocks waving across the screen in a
// colour wash. Only the machine's sixteen colours. Time is in beats: on
// every beat the border flashes, the bars change colours and the wash
// steps.
import minidemo;

// Eight colour indices packed four bits each, the first in the lowest
// bits: a table without an array, which llvmpipe would fill and gather
// per fragment.
int nibble(int table, int index)
{
	return (table>>(index*4))&15;
}

// The colours of a raster bar's rows from its centre out, for each of the
// three kinds: 1 7 7 10 8 2 9 0, 1 13 3 5 14 4 6 0 and 1 15 15 12 12 11 11 0.
int bar_table(int kind)
{
	return kind==0 ? 153659249 : (kind==1 ? 105796561 : 196923377);
}

// What depends on the beat alone is worked out once per corner of the
// quad rather than per pixel, and reaches the pixels unchanged.
#pragma ORV stage(vertex)
void main()
{
	gl_Position = vertex;
	int beat = int(floor(time));
	// The border flashes the next colour of a cycle on every beat:
	// 1 7 3 13 10 15 4 5.
	flat out int border_color = fract(time)<0.12 ? nibble(1425724273, beat%8) : 14;
	// The three raster bars' top rows and colour tables, the kinds taking
	// turns on the beat.
	flat out ivec3 bar_centre = ivec3(floor(140.0+118.0*sin(time*0.8+vec3(0.0, 2.1, 4.2))));
	ivec3 kind = (ivec3(0, 1, 2)+beat)%3;
	flat out ivec3 bar_colors = ivec3(bar_table(kind.x), bar_table(kind.y), bar_table(kind.z));
	flat out int scroll = int(floor(time*48.0));
	flat out float wave_phase = time*1.6;
	flat out int wash_step = 1+beat;
	flat out int cursor_on = fract(time)<0.5 ? 1 : 0;
}

#pragma ORV stage(fragment)
// The machine's palette, eight bits a channel packed into an int, chosen by
// the index's bits: a table would be filled and gathered per fragment.
vec3 c64_color(int index)
{
	ivec2 pair = (index&8)!=0 ? ((index&4)!=0 ? ((index&2)!=0 ? ivec2(7102133, 9803157) : ivec2(7105644, 10146436)) : ((index&2)!=0 ? ivec2(10119001, 4473924) : ivec2(7294757, 4405504)))
		: ((index&4)!=0 ? ((index&2)!=0 ? ivec2(3483769, 12109679) : ivec2(7290246, 5803331)) : ((index&2)!=0 ? ivec2(6829867, 7382194) : ivec2(0, 16777215)));
	int rgb = (index&1)!=0 ? pair.y : pair.x;
	return vec3(ivec3(rgb>>16, rgb>>8, rgb)&255)/255.0;
}

// Glyphs of 5 x 7 pixels for the codes of the messages: a space, A to Z,
// ". ! -", 6 and 4. Rows 0 to 3 are in x, rows 4 to 6 in y, five bits each,
// the top row and the left column in the highest bits. Two glyphs come from
// one filling of the table: llvmpipe fills it for every lookup.
ivec4 glyphs(int first, int second)
{
	ivec2 font[32];
	font[0] = ivec2(0, 0);
	font[1] = ivec2(476735, 17969);
	font[2] = ivec2(1001022, 17982);
	font[3] = ivec2(476688, 16942);
	font[4] = ivec2(1001009, 17982);
	font[5] = ivec2(1032734, 16927);
	font[6] = ivec2(1032734, 16912);
	font[7] = ivec2(476695, 17967);
	font[8] = ivec2(575039, 17969);
	font[9] = ivec2(462980, 4238);
	font[10] = ivec2(231490, 19020);
	font[11] = ivec2(576152, 21073);
	font[12] = ivec2(541200, 16927);
	font[13] = ivec2(585397, 17969);
	font[14] = ivec2(575285, 20017);
	font[15] = ivec2(476721, 17966);
	font[16] = ivec2(1001022, 16912);
	font[17] = ivec2(476721, 22093);
	font[18] = ivec2(1001022, 21073);
	font[19] = ivec2(508430, 1086);
	font[20] = ivec2(1020036, 4228);
	font[21] = ivec2(575025, 17966);
	font[22] = ivec2(575025, 17732);
	font[23] = ivec2(575029, 22186);
	font[24] = ivec2(574788, 10801);
	font[25] = ivec2(574788, 4228);
	font[26] = ivec2(1016900, 8735);
	font[27] = ivec2(0, 396);
	font[28] = ivec2(135300, 4100);
	font[29] = ivec2(14, 0);
	font[30] = ivec2(205342, 17966);
	font[31] = ivec2(72018, 31810);
	return ivec4(font[first], font[second]);
}

bool glyph_pixel(ivec2 g, int column, int row)
{
	int bits = row<4 ? g.x>>((3-row)*5) : g.y>>((6-row)*5);
	return ((bits>>(4-column))&1)!=0;
}

// The messages, six codes to a word from the lowest bits: from code 0
// "QUENDRIX IS ON THE AIR!  THE ROOM WAKES UP - GREETINGS TO EVERY 64 IN
// THE DARK..." and some space, from code 90 "QUENDRIX 64 READY.".
const int scroll_length = 90;
const int prompt_length = 18;
ivec2 message_codes(ivec2 index)
{
	int words[18];
	words[0] = 608638641;
	words[1] = 20218633;
	words[2] = 176816591;
	words[3] = 29959200;
	words[4] = 604152448;
	words[5] = 57685487;
	words[6] = 558910635;
	words[7] = 186876832;
	words[8] = 645342853;
	words[9] = 743456384;
	words[10] = 1071670853;
	words[11] = 289421600;
	words[12] = 388009989;
	words[13] = 28539;
	words[14] = 0;
	words[15] = 608638641;
	words[16] = 33489673;
	words[17] = 932316338;
	return ivec2(words[index.x/6]>>((index.x%6)*5), words[index.y/6]>>((index.y%6)*5))&31;
}

// Whether two glyph pixels, each as (message code index, glyph column,
// glyph row), are lit; the index is -1 where no glyph is.
bvec2 lit(ivec3 first, ivec3 second)
{
	ivec2 codes = message_codes(max(ivec2(first.x, second.x), 0));
	ivec4 g = glyphs(codes.x, codes.y);
	return bvec2(first.x>=0 && glyph_pixel(g.xy, first.y, first.z), second.x>=0 && glyph_pixel(g.zw, second.y, second.z));
}

// The ready prompt's glyph pixel at a pixel of the text area.
ivec3 prompt_cell(ivec2 q)
{
	int cell = (q.x-8)/6;
	if(q.y<8 || q.y>=15 || q.x<8 || cell>=prompt_length || (q.x-8)%6>=5)
		return ivec3(-1, 0, 0);
	return ivec3(scroll_length+cell, (q.x-8)%6, q.y-8);
}

// The scroller's glyph pixel at a pixel of the text area; the glyph row
// plus 1 is the block row. Blocks are 8 x 8 with a one-pixel gap; glyph
// columns wave up and down along the screen, between rows 90 and 173.
ivec3 scroller_cell(ivec2 p)
{
	int x = p.x+scroll;
	int block = x/8;
	int column = block%6;
	float left = float(block*8-scroll);
	int top = 104+int(floor(14.0*sin(left*0.012+wave_phase)));
	int y = p.y-top;
	if(column==5 || x%8==7 || y<0 || y>=56 || y%8==7)
		return ivec3(-1, 0, 0);
	return ivec3((block/6)%scroll_length, column, y/8);
}

void main()
{
	ivec2 p = machine_pixel(ivec2(400, 280));
	int color = border_color;
	bool border = p.x<40 || p.x>=360 || p.y<40 || p.y>=240;
	if(border)
	{
		// A later bar covers an earlier one; a row's colour is four bits of
		// its bar's table, from the bar's centre out.
		ivec3 distance = abs(p.y-bar_centre);
		if(distance.x<8)
			color = nibble(bar_colors.x, distance.x);
		if(distance.y<8)
			color = nibble(bar_colors.y, distance.y);
		if(distance.z<8)
			color = nibble(bar_colors.z, distance.z);
	}
	else
	{
		ivec2 q = p-ivec2(40, 40);
		color = 6;
		// The ready prompt in the top rows, with its blinking cursor, and
		// the scroller with its shadow lower down. The prompt's rows are
		// none of the scroller's, so one glyph lookup serves both, and the
		// shadow's comes from the same tables.
		ivec3 prompt = prompt_cell(q);
		bool in_prompt = prompt.x>=0;
		ivec3 cell = in_prompt ? prompt : scroller_cell(q);
		bvec2 on = lit(cell, in_prompt ? ivec3(-1, 0, 0) : scroller_cell(q-ivec2(3, 3)));
		if(in_prompt && on.x)
			color = 14;
		if(q.y>=16 && q.y<24 && q.x>=8 && q.x<14 && cursor_on!=0)
			color = 14;
		// The colour wash through the scroller's block rows: 1 7 13 3 15
		// 10 7 1.
		if(!in_prompt && on.x)
			color = nibble(397360497, (cell.z+wash_step)%8);
		else if(!in_prompt && on.y)
			color = 0;
	}
	frag_color = vec4(c64_color(color), 1.0);
}
