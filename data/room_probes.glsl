// The radiosity probes the monitor room's surfaces read, and the two
// factors of their light: "bounce" scales the probes' light, "glow" the
// surface's own.
uniform samplerCubeArray radiosity;
// Room for a probe file's points; n_radiosity_points says how many count.
uniform vec3 radiosity_points[24];
uniform int n_radiosity_points;
uniform float bounce;
uniform float glow;
