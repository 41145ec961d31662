// Copies one probe's six faces from the finished probe array into the one
// being written, layer for layer.
import radiosity_faces;
uniform samplerCubeArray radiosity;

#pragma ORV stage(fragment)
// Cube-map arrays need 4.00: the dialect cannot ask for their extension.
#version 400
layout(location=0) out vec4 frag_color;
void main()
{
	// Through the centre of the texel being written.
	vec2 st = gl_FragCoord.xy*2.0/vec2(textureSize(radiosity, 0).xy)-1.0;
	frag_color = textureLod(radiosity, vec4(faces[face]*vec3(st, 1.0), float(base_layer/6)), 0.0);
}
