vertex_shader "#version 330\nin vec4 pos;\nvoid main() { gl_Position = pos; }\n";
fragment_shader "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
attribute 3 "pos";
