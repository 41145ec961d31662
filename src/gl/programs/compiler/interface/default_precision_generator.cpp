/*
 * Gives an OpenGL ES stage default precision statements for the types its variables need. The
 * top-level visit of a Block lets BlockModifier place queued statements in front of each top-level
 * statement, while nested Blocks are only walked. Precision statements already in the stage fill
 * have_default first, so each type gets at most one default.
 */
#include "gl/programs/compiler/interface/default_precision_generator.h"

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// The type a default precision statement names for a variable's type;
// empty for types that take no precision.
std::string precision_type(const std::string &type)
{
    // Maps a variable's type to the type a default precision names: "vec3" and "mat4" give
    // "float", "ivec2", "uvec3" and "uint" give "int", and "float", "int" or "sampler2D" come back
    // unchanged.
    if (type.starts_with("vec") || type.starts_with("mat"))
        return "float";
    if (type.starts_with("ivec") || type.starts_with("uvec") || type == "uint")
        return "int";
    if (type == "bool" || type.starts_with("bvec"))
        return std::string();
    return type;
}

} // namespace

void ProgramCompiler::DefaultPrecisionGenerator::visit(Block &block)
{
    if (!toplevel) {
        // Insertions wait for the top-level statement.
        Visitor::visit(block);
        return;
    }
    // Cleared so that function bodies and other nested Blocks walk without inserting, and set back
    // even when the walk throws.
    toplevel = false;
    try {
        BlockModifier::visit(block);
    } catch (...) {
        toplevel = true;
        throw;
    }
    toplevel = true;
}

void ProgramCompiler::DefaultPrecisionGenerator::visit(Precision &prec)
{
    have_default.insert(prec.type);
}

void ProgramCompiler::DefaultPrecisionGenerator::visit(VariableDeclaration &var)
{
    if (var.type_declaration)
        return;
    const std::string type = precision_type(var.type);
    // Default values for the same type are requested only once, here by adding the type to
    // have_default.
    if (type.empty() || have_default.contains(type))
        return;
    NodePtr<Precision> prec = make_node<Precision>();
    if (type.starts_with("sampler"))
        prec->precision = Word::fixed("lowp");
    else
        prec->precision = stage->type == FRAGMENT ? Word::fixed("mediump") : Word::fixed("highp");
    prec->type = type;
    insert_nodes.push_back(prec);
    have_default.insert(type);
}

} // namespace Orv::GL
