/*
 * Gives tests two things: optimize, which drives optimize_stage over a Module's stages until a
 * full run over them changes nothing, and a fixed table of small GLSL programs for the optimiser
 * tests. Each fixture is a name plus one or more source texts, and most texts come from
 * fixture_source, which puts a shared preamble in front of a fixture-specific fragment section.
 * The table is a function-local static, so it is built on the first call to optimizer_fixtures,
 * and every later call returns the same vector.
 */
#pragma once
// Stages prepared with their interfaces and optimised as the pipeline does:
//
//   Prepared prepared({text}, interface_passes());
//   optimize(prepared.module);
//
// and the optimiser's fixtures: small programs, each drawing a full-screen
// quad from the vertex input at location 0, whose fragment colour depends on
// the uniforms n (a loop count) and x (a level) where they declare them.

#include "compiled.h"

#include "gl/programs/compiler/program_compiler.h"

#include <string>
#include <vector>

namespace GlslTest {

// Rounds over the stages until one round of every stage removes nothing;
// a removal restarts at the first stage. Returns the number of rounds.
inline unsigned optimize(Module &module)
{
    // Counts calls to optimize_stage, not full runs. With two stages where only the first call
    // removes something, the calls go stage 0, stage 0, stage 1 and the result is 3. With two
    // stages and no removal it is 2, and an empty module returns 0.
    unsigned rounds = 0;
    // The iterator only moves forward on a stage that removed nothing, so the loop ends only once
    // every stage in order has returned false with no removal in between. It therefore terminates
    // only if optimize_stage eventually stops reporting removals.
    for (auto i = module.stages.begin(); i != module.stages.end();) {
        ++rounds;
        // A true result sends the loop back to the first stage, so stages before the one that
        // changed get another round against the changed module.
        if (Orv::GL::ProgramCompiler::optimize_stage(*i))
            i = module.stages.begin();
        else
            ++i;
    }
    return rounds;
}

// One optimiser test case. Its name points at a string literal in the static table, so it stays
// valid for as long as the program runs.
struct OptimizerFixture {
    const char *name;
    // The texts of the sources, an imported module's first.
    std::vector<std::string> texts;
};

// The vertex stage and uniforms every fixture shares, in front of its own
// fragment section.
inline std::string fixture_source(const std::string &fragment)
{
    return "#version 330\n"
           "uniform int n;\n"
           "uniform float x;\n"
           "#pragma ORV stage(vertex)\n"
           "layout(location=0) in vec2 corner;\n"
           "void main()\n"
           "{\n"
           "  gl_Position = vec4(corner, 0.0, 1.0);\n"
           "}\n"
           "#pragma ORV stage(fragment)\n"
           "out vec4 color;\n" +
           fragment;
}

inline const std::vector<OptimizerFixture> &optimizer_fixtures()
{
    static const std::string fog_module = "const bool use_fog = false;\n"
                                          "const float fog_level = 0.75;\n"
                                          "#pragma ORV stage(fragment)\n"
                                          "vec4 fogged(vec4 c)\n"
                                          "{\n"
                                          "  if(use_fog)\n"
                                          "    return mix(c, vec4(fog_level), 0.5);\n"
                                          "  else\n"
                                          "    return c;\n"
                                          "}\n";
    // The importing main, placed after fixture_source's preamble. It calls fogged, which only the
    // imported module defines, with a colour whose first component comes from uniform x.
    static const std::string fog_main = "void main()\n"
                                        "{\n"
                                        "  color = fogged(vec4(x, 0.5, 0.25, 1.0));\n"
                                        "}\n";
    // Where a fixture imports a module, its texts vector lists that module before the source that
    // uses it, as in both fog entries. The second fog entry puts its own use_fog = true in front
    // of the whole source text, ahead of #version. Most fixtures mix code whose conditions are
    // constants, such as i<0, use_tint or limit>1, with code that reads x or n, so the colour
    // still depends on a uniform.
    static const std::vector<OptimizerFixture> fixtures = {
        {"feature switch off", {fog_module, fixture_source(fog_main)}},
        {"feature switch on", {fog_module, "const bool use_fog = true;\n" + fixture_source(fog_main)}},
        {"local assigned before its test",
         {fixture_source("void main()\n"
                         "{\n"
                         "  const float base = 0.25;\n"
                         "  bool bright = false;\n"
                         "  if(x > 0.5)\n"
                         "    bright = true;\n"
                         "  if(bright)\n"
                         "    color = vec4(1.0);\n"
                         "  else\n"
                         "    color = vec4(base);\n"
                         "}\n")}},
        {"loops",
         {fixture_source("void main()\n"
                         "{\n"
                         "  float sum = 0.0;\n"
                         "  for(int i = 0; i<0; ++i)\n"
                         "    sum += 1.0;\n"
                         "  for(int i = 0; i<n; ++i)\n"
                         "    sum += 0.125;\n"
                         "  const int limit = 2;\n"
                         "  bool first = true;\n"
                         "  for(int i = 0; i<n; ++i)\n"
                         "  {\n"
                         "    if(first)\n"
                         "      sum += 0.25;\n"
                         "    if(limit>1)\n"
                         "      sum += 0.0625;\n"
                         "    first = false;\n"
                         "  }\n"
                         "  color = vec4(sum, x, 0.0, 1.0);\n"
                         "}\n")}},
        {"nested constant conditions",
         {fixture_source("const bool outer = true;\n"
                         "const int level = 2;\n"
                         "void main()\n"
                         "{\n"
                         "  color = vec4(0.0);\n"
                         "  if(outer)\n"
                         "  {\n"
                         "    if(level>=2 && !(level==3))\n"
                         "      color = vec4(x);\n"
                         "    else\n"
                         "      color = vec4(1.0);\n"
                         "  }\n"
                         "}\n")}},
        {"inlined accessors",
         {fixture_source("float level()\n"
                         "{\n"
                         "  return x+0.25;\n"
                         "}\n"
                         "float half_level()\n"
                         "{\n"
                         "  return x*0.5;\n"
                         "}\n"
                         "void main()\n"
                         "{\n"
                         "  float once = level()*0.5;\n"
                         "  color = vec4(once, half_level(), half_level()+0.25, 1.0);\n"
                         "}\n")}},
        {"overwritten values",
         {fixture_source("void main()\n"
                         "{\n"
                         "  vec4 c = vec4(0.5);\n"
                         "  c = vec4(0.25);\n"
                         "  c = vec4(x);\n"
                         "  c.x = 0.125;\n"
                         "  c.y = 0.375;\n"
                         "  float a[2];\n"
                         "  a[0] = x;\n"
                         "  a[1] = 0.5;\n"
                         "  float unused_local = 3.0;\n"
                         "  color = c+vec4(a[0], a[1], 0.0, 0.0);\n"
                         "}\n")}},
        {"writes in branches",
         {fixture_source("void main()\n"
                         "{\n"
                         "  float both = 0.125;\n"
                         "  float one = 0.25;\n"
                         "  float read = 0.375;\n"
                         "  if(x>0.5)\n"
                         "  {\n"
                         "    both = 1.0;\n"
                         "    one = 0.5;\n"
                         "    read = 0.0;\n"
                         "  }\n"
                         "  else\n"
                         "  {\n"
                         "    both = 0.75;\n"
                         "    color.w = read;\n"
                         "  }\n"
                         "  color = vec4(both, one, read, 1.0);\n"
                         "}\n")}},
        {"blocks, structs and prototypes",
         {fixture_source("struct Light { vec4 tint; };\n"
                         "uniform Lights { vec4 ambient; };\n"
                         "float shade(float v);\n"
                         "float unused_prototype();\n"
                         "void main()\n"
                         "{\n"
                         "  Light light;\n"
                         "  light.tint = vec4(x);\n"
                         "  color = light.tint*shade(0.5);\n"
                         "}\n"
                         "float shade(float v)\n"
                         "{\n"
                         "  return v;\n"
                         "}\n")}},
        {"out parameter",
         {fixture_source("void shade(out vec4 c)\n"
                         "{\n"
                         "  c = vec4(0.25, x, 0.5, 1.0);\n"
                         "}\n"
                         "void main()\n"
                         "{\n"
                         "  shade(color);\n"
                         "}\n")}},
        {"loop that may not run",
         {fixture_source("void main()\n"
                         "{\n"
                         "  vec4 last = vec4(0.0, 0.0, 1.0, 1.0);\n"
                         "  for(int i = 0; i<n; ++i)\n"
                         "    last = vec4(float(i)*0.25);\n"
                         "  color = last;\n"
                         "}\n")}},
        {"global read by a call",
         {fixture_source("vec4 acc;\n"
                         "vec4 saved;\n"
                         "void add_half()\n"
                         "{\n"
                         "  saved = acc+vec4(0.5);\n"
                         "}\n"
                         "void main()\n"
                         "{\n"
                         "  acc = vec4(x*0.25);\n"
                         "  add_half();\n"
                         "  acc = vec4(0.0);\n"
                         "  color = saved+acc;\n"
                         "}\n")}},
        {"accessor reading a name a local hides",
         {fixture_source("float level()\n"
                         "{\n"
                         "  return x;\n"
                         "}\n"
                         "float half_level()\n"
                         "{\n"
                         "  return x*0.5;\n"
                         "}\n"
                         "float scaled_level()\n"
                         "{\n"
                         "  return level();\n"
                         "}\n"
                         "void main()\n"
                         "{\n"
                         "  float early = half_level();\n"
                         "  float x = 0.125;\n"
                         "  color = vec4(scaled_level(), x, early, 1.0);\n"
                         "}\n")}},
        {"folded branches declaring names",
         {fixture_source("const bool use_tint = true;\n"
                         "void main()\n"
                         "{\n"
                         "  float k = x;\n"
                         "  if(use_tint)\n"
                         "  {\n"
                         "    float k = 0.5;\n"
                         "    color = vec4(k, x, 0.0, 1.0);\n"
                         "  }\n"
                         "  else\n"
                         "    color = vec4(0.0);\n"
                         "  if(use_tint)\n"
                         "  {\n"
                         "    float t = 0.25;\n"
                         "    color.w = t;\n"
                         "  }\n"
                         "  if(!use_tint)\n"
                         "  {\n"
                         "    float unused = 1.0;\n"
                         "  }\n"
                         "  else\n"
                         "  {\n"
                         "    float x = 0.75;\n"
                         "    color.y = x;\n"
                         "  }\n"
                         "  color.z = k;\n"
                         "}\n")}},
        {"unread fragment input",
         {"#version 330\n"
          "uniform float x;\n"
          "#pragma ORV stage(vertex)\n"
          "layout(location=0) in vec2 corner;\n"
          "out float fed;\n"
          "out float shade;\n"
          "out float nobody;\n"
          "void main()\n"
          "{\n"
          "  gl_Position = vec4(corner, 0.0, 1.0);\n"
          "  fed = corner.x;\n"
          "  shade = x;\n"
          "  nobody = 1.0;\n"
          "}\n"
          "#pragma ORV stage(fragment)\n"
          "in float fed;\n"
          "in float shade;\n"
          "out vec4 color;\n"
          "void main()\n"
          "{\n"
          "  color = vec4(shade);\n"
          "}\n"}},
    };
    // The last entry does not use fixture_source. Its vertex stage writes three outputs, and the
    // fragment stage declares only fed and shade and reads only shade. It also declares no uniform
    // n, matching the header's note that fixtures use n and x only where they declare them.
    return fixtures;
}

} // namespace GlslTest
