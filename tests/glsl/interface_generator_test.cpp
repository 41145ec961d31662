// The stage interfaces the InterfaceGenerator makes: implicit inputs,
// outputs declared where they are assigned, passthrough, and the links
// between the stages.

#include "compiled.h"
#include "tree_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace GlslTest;
using Orv::Testing::GlslCheck;
using Orv::Testing::validate_glsl;

// Returns the stage's only declaration with this name, or null when there is none or there are
// several. One null check by the caller therefore covers both existence and uniqueness.
VariableDeclaration *declaration(Stage &stage, const std::string &name)
{
    std::vector<VariableDeclaration *> found = named<VariableDeclaration>(stage, name);
    return found.size() == 1 ? found.front() : nullptr;
}

// Prints every stage of the prepared module with the default print and validates the texts in one
// call. A failing check shows its text and the validator log.
void expect_valid(Prepared &prepared)
{
    std::vector<Orv::Testing::GlslText> texts;
    for (Stage &stage: prepared.module.stages)
        texts.push_back(glsl_text(stage.type, print(stage)));
    const std::vector<GlslCheck> checks = validate_glsl(texts);
    for (std::size_t i = 0; i < checks.size(); ++i)
        EXPECT_TRUE(checks[i].valid) << texts[i].text << "\n" << checks[i].log;
}

// The vertex stage hands position and normal on with a bare passthrough, and the geometry stage
// copies them per vertex with passthrough[i]. The fragment stage reads only normal, so only normal
// should reach it.
const char *const names_source = "#version 150\n"
                                 "#pragma ORV stage(vertex)\n"
                                 "in vec4 position;\n"
                                 "in vec3 normal;\n"
                                 "void main()\n"
                                 "{\n"
                                 "  gl_Position = position;\n"
                                 "  passthrough;\n"
                                 "}\n"
                                 "#pragma ORV stage(geometry)\n"
                                 "layout(triangles) in;\n"
                                 "layout(triangle_strip, max_vertices=3) out;\n"
                                 "void main()\n"
                                 "{\n"
                                 "  for(int i = 0; i<3; ++i)\n"
                                 "  {\n"
                                 "    passthrough[i];\n"
                                 "    EmitVertex();\n"
                                 "  }\n"
                                 "}\n"
                                 "#pragma ORV stage(fragment)\n"
                                 "out vec4 color;\n"
                                 "void main()\n"
                                 "{\n"
                                 "  color = vec4(normal, 1.0);\n"
                                 "}\n";

// Runs interface_passes on names_source. Vertex outputs get the _vs_out_ prefix, the geometry
// stage takes them as arrays and writes _gs_out_ outputs, and the fragment stage gets an input
// only for what it reads.
TEST(InterfaceGenerator, NamesFromStageToStage)
{
    Prepared prepared({names_source}, interface_passes());
    Stage &vertex = prepared.stage(VERTEX);
    Stage &geometry = prepared.stage(GEOMETRY);
    Stage &fragment = prepared.stage(FRAGMENT);

    // New declarations come from no source, in name order, in front of the
    // function whose visit made them.
    EXPECT_EQ(print(vertex), "#version 150\n"
                             "#line 2 1\n"
                             "in vec4 position;\n"
                             "in vec3 normal;\n"
                             "#line 0 0\n"
                             "out vec3 _vs_out_normal;\n"
                             "out vec4 _vs_out_position;\n"
                             "#line 4 1\n"
                             "void main()\n"
                             "{\n"
                             "  gl_Position = position;\n"
                             "#line 0 0\n"
                             "  _vs_out_normal = normal;\n"
                             "  _vs_out_position = position;\n"
                             "}");
    EXPECT_EQ(print(geometry), "#version 150\n"
                               "#line 10 1\n"
                               "layout(triangles) in;\n"
                               "layout(triangle_strip, max_vertices=3) out;\n"
                               "#line 0 0\n"
                               "out vec3 _gs_out_normal;\n"
                               "out vec4 _gs_out_position;\n"
                               "in vec3 _vs_out_normal[];\n"
                               "in vec4 _vs_out_position[];\n"
                               "#line 12 1\n"
                               "void main()\n"
                               "{\n"
                               "  for(int i = 0; i<3; ++i)\n"
                               "  {\n"
                               "#line 0 0\n"
                               "    gl_Position = gl_in[i].gl_Position;\n"
                               "    _gs_out_normal = _vs_out_normal[i];\n"
                               "    _gs_out_position = _vs_out_position[i];\n"
                               "#line 17 1\n"
                               "    EmitVertex();\n"
                               "  }\n"
                               "}");
    // The fragment stage gains only _gs_out_normal, because position is never read there. Its read
    // of normal is renamed to that input.
    EXPECT_EQ(print(fragment), "#version 150\n"
                               "#line 21 1\n"
                               "out vec4 color;\n"
                               "#line 0 0\n"
                               "in vec3 _gs_out_normal;\n"
                               "#line 22 1\n"
                               "void main()\n"
                               "{\n"
                               "  color = vec4(_gs_out_normal, 1.0);\n"
                               "}");
    expect_valid(prepared);

    // The maps hold the declarations in the tree, linked both ways.
    const struct {
        Stage &out_stage;
        const char *output;
        Stage &in_stage;
        const char *input;
    } links[] = {
        {vertex, "_vs_out_normal", geometry, "_vs_out_normal"},
        {vertex, "_vs_out_position", geometry, "_vs_out_position"},
        {geometry, "_gs_out_normal", fragment, "_gs_out_normal"},
    };
    for (const auto &l: links) {
        VariableDeclaration *output = declaration(l.out_stage, l.output);
        VariableDeclaration *input = declaration(l.in_stage, l.input);
        // Stops before dereferencing a null from declaration, which means the name is missing or
        // declared twice.
        ASSERT_TRUE(output && input) << l.output;
        EXPECT_EQ(l.out_stage.out_variables.at(l.output), output) << l.output;
        EXPECT_EQ(l.in_stage.in_variables.at(l.input), input) << l.input;
        EXPECT_EQ(output->linked_declaration, input) << l.output;
        EXPECT_EQ(input->linked_declaration, output) << l.input;
        EXPECT_EQ(output->source, 0);
        EXPECT_EQ(input->source, 0);
    }
    // Unused geometry outputs stay unlinked; the passthrough's index is
    // the loop's variable, shared by every copy.
    EXPECT_EQ(declaration(geometry, "_gs_out_position")->linked_declaration, nullptr);
    // Every reference named i in the geometry stage, including the subscripts in the generated
    // copies, must resolve to the loop's one declaration of i.
    std::vector<VariableReference *> indices = named<VariableReference>(geometry, "i");
    VariableDeclaration *i = declaration(geometry, "i");
    for (VariableReference *index: indices)
        EXPECT_EQ(index->declaration, i);
    // After the passes no Passthrough node is left in the geometry tree.
    EXPECT_TRUE(all<Passthrough>(geometry).empty());
    // The second resolver run binds the renamed reference.
    EXPECT_EQ(named<VariableReference>(fragment, "_gs_out_normal").at(0)->declaration,
              declaration(fragment, "_gs_out_normal"));
}

// texcoord, id and tint are declared as outputs inside the vertex main. They become global outputs
// in name order, and an initializer turns into an assignment at the same spot. tint has no
// initializer, so it leaves no statement. depth already has a global output, so its local
// declaration is kept.
TEST(InterfaceGenerator, OutputsDeclaredWhereAssigned)
{
    Prepared prepared({"#version 150\n"
                       "#pragma ORV stage(vertex)\n"
                       "in vec4 position;\n"
                       "out float depth;\n"
                       "void main()\n"
                       "{\n"
                       "  gl_Position = position;\n"
                       "  out vec2 texcoord = position.xy*0.5;\n"
                       "  flat out int id = 7;\n"
                       "  centroid out float depth = position.z;\n"
                       "  smooth centroid out vec3 tint;\n"
                       "}\n"
                       "#pragma ORV stage(fragment)\n"
                       "out vec4 color;\n"
                       "void main()\n"
                       "{\n"
                       "  color = vec4(texcoord, texcoord)*float(id)*depth;\n"
                       "}\n"},
                      interface_passes());
    // The expected prints show that flat, smooth and centroid stay on the moved outputs. On the
    // fragment inputs, flat is kept for id, and depth and texcoord are declared as plain in.
    Stage &vertex = prepared.stage(VERTEX);
    Stage &fragment = prepared.stage(FRAGMENT);
    // texcoord's assignment keeps the declaration's line; depth has a
    // global output already, so its local declaration stays as written.
    EXPECT_EQ(print(vertex), "#version 150\n"
                             "#line 2 1\n"
                             "in vec4 position;\n"
                             "out float depth;\n"
                             "#line 0 0\n"
                             "flat out int id;\n"
                             "out vec2 texcoord;\n"
                             "smooth centroid out vec3 tint;\n"
                             "#line 4 1\n"
                             "void main()\n"
                             "{\n"
                             "  gl_Position = position;\n"
                             "  texcoord = position.xy*0.5;\n"
                             "  id = 7;\n"
                             "  centroid out float depth = position.z;\n"
                             "}");
    // Qualifiers carry over to the inputs; the two uses of texcoord in one
    // statement make one input.
    EXPECT_EQ(print(fragment), "#version 150\n"
                               "#line 13 1\n"
                               "out vec4 color;\n"
                               "#line 0 0\n"
                               "in float depth;\n"
                               "flat in int id;\n"
                               "in vec2 texcoord;\n"
                               "#line 14 1\n"
                               "void main()\n"
                               "{\n"
                               "  color = vec4(texcoord, texcoord)*float(id)*depth;\n"
                               "}");
    // The two reads of texcoord in one statement must give one input declaration, not one per
    // read.
    EXPECT_EQ(named<VariableDeclaration>(fragment, "texcoord").size(), 1u);
    EXPECT_EQ(vertex.out_variables.at("texcoord"), declaration(vertex, "texcoord"));
    EXPECT_EQ(fragment.in_variables.at("texcoord")->linked_declaration, vertex.out_variables.at("texcoord"));
    // The vertex stage's reference to texcoord is rebound from the removed local declaration to
    // the new global output.
    EXPECT_EQ(named<VariableReference>(vertex, "texcoord").at(0)->declaration, vertex.out_variables.at("texcoord"));
    // The kept local output is for the driver to reject.
    const GlslCheck check = validate_glsl("frag", print(fragment));
    EXPECT_TRUE(check.valid) << check.log;
}

// The geometry stage already declares _vs_out_normal and _gs_out_normal. The passthrough must
// reuse them and generate only the position pair.
TEST(InterfaceGenerator, PassthroughTakesWhatIsDeclared)
{
    // The geometry stage declares its input and the output the passthrough
    // would make; the vertex stage's function parameters are no inputs.
    Prepared prepared({"#version 150\n"
                       "#pragma ORV stage(vertex)\n"
                       "in vec4 position;\n"
                       "in vec3 normal;\n"
                       "void scale(in vec4 p, out vec4 q)\n"
                       "{\n"
                       "  q = p*2.0;\n"
                       "}\n"
                       "void main()\n"
                       "{\n"
                       "  scale(position, gl_Position);\n"
                       "  passthrough;\n"
                       "}\n"
                       "#pragma ORV stage(geometry)\n"
                       "layout(points) in;\n"
                       "layout(points, max_vertices=1) out;\n"
                       "in vec3 _vs_out_normal[];\n"
                       "out vec3 _gs_out_normal;\n"
                       "void main()\n"
                       "{\n"
                       "  passthrough[0];\n"
                       "  EmitVertex();\n"
                       "}\n"},
                      interface_passes());
    Stage &vertex = prepared.stage(VERTEX);
    Stage &geometry = prepared.stage(GEOMETRY);
    // global_names lists the two source inputs, then the generated outputs in name order, then the
    // functions marked with {}. The parameters p and q of scale must not become interface
    // variables.
    EXPECT_EQ(std::vector<std::string>({"position", "normal", "_vs_out_normal", "_vs_out_position", "scale{}", "main{}"}),
              global_names(vertex));
    EXPECT_FALSE(vertex.in_variables.contains("p"));
    EXPECT_FALSE(vertex.out_variables.contains("q"));

    // Only _gs_out_position and _vs_out_position are added, after the declarations the source
    // already had. The copies use declared and generated names alike, with the fixed index 0.
    EXPECT_EQ(print(geometry), "#version 150\n"
                               "#line 14 1\n"
                               "layout(points) in;\n"
                               "layout(points, max_vertices=1) out;\n"
                               "in vec3 _vs_out_normal[];\n"
                               "out vec3 _gs_out_normal;\n"
                               "#line 0 0\n"
                               "out vec4 _gs_out_position;\n"
                               "in vec4 _vs_out_position[];\n"
                               "#line 18 1\n"
                               "void main()\n"
                               "{\n"
                               "#line 0 0\n"
                               "  gl_Position = gl_in[0].gl_Position;\n"
                               "  _gs_out_normal = _vs_out_normal[0];\n"
                               "  _gs_out_position = _vs_out_position[0];\n"
                               "#line 21 1\n"
                               "  EmitVertex();\n"
                               "}");
    // The input declared by the source is kept as the only declaration of that name, and the
    // vertex output links to it.
    EXPECT_EQ(named<VariableDeclaration>(geometry, "_vs_out_normal").size(), 1u);
    EXPECT_EQ(vertex.out_variables.at("_vs_out_normal")->linked_declaration,
              geometry.in_variables.at("_vs_out_normal"));
    expect_valid(prepared);
}

// The vertex stage has no previous stage. An undeclared name therefore stays unbound instead of
// becoming an implicit input, and no global besides main appears.
TEST(InterfaceGenerator, TheFirstStageHasNoImplicitInputs)
{
    Prepared prepared({"#pragma ORV stage(vertex)\n"
                       "void main()\n"
                       "{\n"
                       "  gl_Position = vec4(undeclared);\n"
                       "}\n"},
                      interface_passes());
    Stage &vertex = prepared.stage(VERTEX);
    EXPECT_EQ(named<VariableReference>(vertex, "undeclared").at(0)->declaration, nullptr);
    EXPECT_TRUE(vertex.in_variables.empty());
    EXPECT_EQ(std::vector<std::string>({"main{}"}), global_names(vertex));
}

// normal is a member of the output block Surface. The generator must not declare a separate normal
// output, so out_variables stays empty and the globals are only the block and main.
TEST(InterfaceGenerator, OutputBlockMembersStayInTheirBlock)
{
    Prepared prepared({"#version 150\n"
                       "#pragma ORV stage(vertex)\n"
                       "out Surface\n"
                       "{\n"
                       "  vec3 normal;\n"
                       "};\n"
                       "void main()\n"
                       "{\n"
                       "  normal = vec3(0.0);\n"
                       "}\n"},
                      interface_passes());
    Stage &vertex = prepared.stage(VERTEX);
    EXPECT_TRUE(vertex.out_variables.empty());
    EXPECT_EQ(std::vector<std::string>({"block Surface", "main{}"}), global_names(vertex));
    expect_valid(prepared);
}

// apply is run on a bare geometry stage whose previous stage is the vertex stage before
// change_prefix is called. The cases show that a leading _vs_out_ is replaced or stripped and that
// a name without it gets the new prefix in front. _gs_out_normal with an empty prefix stays as it
// is.
TEST(InterfaceGenerator, PrefixesAndGeneratedDeclarations)
{
    Orv::GL::ProgramCompiler::InterfaceGenerator generator;
    Stage vertex(VERTEX);
    Stage geometry(GEOMETRY);
    geometry.previous = &vertex;
    generator.apply(geometry);
    EXPECT_EQ(generator.change_prefix("_vs_out_normal", "_gs_out_"), "_gs_out_normal");
    EXPECT_EQ(generator.change_prefix("normal", "_gs_out_"), "_gs_out_normal");
    EXPECT_EQ(generator.change_prefix("_vs_out_normal", ""), "normal");
    EXPECT_EQ(generator.change_prefix("_gs_out_normal", ""), "_gs_out_normal");
}

} // namespace

namespace {

// Runs each pass on one stage in order. A test can then hold pointers into the tree from before
// the passes and compare them with what the passes leave.
void run(Stage &stage, const std::vector<Pass> &passes)
{
    for (const Pass &pass: passes)
        pass(stage);
}

// Prepared with no passes, so the initializer and the passthrough's subscript can be captured
// first. The vertex stage is run before the geometry stage so that normal is already among its
// outputs when the passthrough is expanded.
TEST(InterfaceGenerator, SharesTheIndexAndCopiesTheInitializer)
{
    Prepared prepared({"#version 150\n"
                       "#pragma ORV stage(vertex)\n"
                       "void main()\n"
                       "{\n"
                       "  out vec3 normal = vec3(1.0);\n"
                       "  gl_Position = vec4(0.0);\n"
                       "}\n"
                       "#pragma ORV stage(geometry)\n"
                       "layout(points) in;\n"
                       "layout(points, max_vertices=1) out;\n"
                       "void main()\n"
                       "{\n"
                       "  passthrough[0];\n"
                       "  EmitVertex();\n"
                       "}\n"},
                      {});
    Stage &vertex = prepared.stage(VERTEX);
    Stage &geometry = prepared.stage(GEOMETRY);
    Expression *initializer = named<VariableDeclaration>(vertex, "normal").at(0)->initializer.get();
    Expression *index = all<Passthrough>(geometry).at(0)->subscript.get();
    run(vertex, interface_passes());
    run(geometry, interface_passes());

    Assignment *assignment = all<Assignment>(vertex).at(0);
    EXPECT_EQ(assignment->target_declaration, vertex.out_variables.at("normal"));
    ASSERT_NE(assignment->right.get(), nullptr);
    // The assignment has a right side, but it is a different node from the captured initializer,
    // so the initializer was copied rather than moved.
    EXPECT_NE(assignment->right.get(), initializer);
    int subscripts = 0;
    // The two subscripts that the expansion writes, gl_in[0] and _vs_out_normal[0], must both hold
    // the one captured index node. The count of 2 rules out any other "[" expression in the stage.
    for (BinaryExpression *binary: all<BinaryExpression>(geometry)) {
        if (binary->oper == "[") {
            ++subscripts;
            EXPECT_EQ(binary->right.get(), index);
        }
    }
    EXPECT_EQ(subscripts, 2);
    expect_valid(prepared);
}

} // namespace

namespace {

// The tree is built by hand with a bare passthrough and no subscript. The vertex output size has
// no _vs_out_ prefix, so the input keeps the name size while the output becomes _gs_out_size. Both
// are copied without an index.
TEST(InterfaceGenerator, GeometryPassthroughWithoutIndexCopiesNoPosition)
{
    // The parser always gives a geometry passthrough its index; a tree made
    // otherwise has no gl_in element to name, and gets no position copy.
    Stage vertex(VERTEX);
    NodePtr<VariableDeclaration> size = interface_var("out", "float", "size");
    vertex.out_variables["size"] = size.get();
    Stage geometry(GEOMETRY);
    geometry.previous = &vertex;
    geometry.content = block(function("void", "main", params(), block(passthrough())));
    generate_interfaces(geometry);
    EXPECT_EQ(print(geometry), "out float _gs_out_size;\n"
                               "in float size[];\n"
                               "void main()\n"
                               "{\n"
                               "  _gs_out_size = size;\n"
                               "}");
}

} // namespace
