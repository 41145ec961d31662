// A module of the data directory, imported by flat.glsl.
uniform vec4 tint;
