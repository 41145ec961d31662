// The handheld's four shades of green, from the lightest (0) to the darkest
// (3): its mini demo draws with them and its screen program snaps pictures
// to them.
#pragma ORV stage(fragment)
vec3 gb_shade(int index)
{
	vec3 shades[4];
	shades[0] = vec3(160.0, 200.0, 48.0);
	shades[1] = vec3(112.0, 160.0, 48.0);
	shades[2] = vec3(48.0, 104.0, 56.0);
	shades[3] = vec3(16.0, 48.0, 24.0);
	return shades[index]/255.0;
}
