/*
 * Lowers a resolved stage to the target's GLSL version and API, and raises the stage's required
 * version and extensions for each newer feature it keeps. Where the target lacks a feature, it
 * drops it: explicit locations move into stage->locations and sampling qualifiers are cleared. A
 * fragment output turns into gl_FragColor, interface blocks give way to their members, and
 * texture() is renamed by sampler type. Reference and call visits share the type field, which is
 * how a call learns its sampler's type. Once the walk ends, ShadowResults takes the first
 * component of each shadow lookup it recorded.
 */
#include "gl/programs/compiler/interface/legacy_converter.h"

#include "gl/exceptions.h"
#include "gl/extension.h"
#include "gl/extensions/arb_explicit_attrib_location.h"
#include "gl/extensions/arb_gpu_shader5.h"
#include "gl/extensions/arb_uniform_buffer_object.h"
#include "gl/extensions/ext_gpu_shader4.h"
#include "gl/extensions/ext_texture_array.h"
#include "gl/programs/compiler/syntax/words.h"
#include "gl/require.h"
#include "strings/lexical.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// Puts the first component of each of the lookups in its place, where the
// float that texture() gives is expected.
class ShadowResults: public TraversingVisitor {
public:
    // Each expression slot is visited first and then checked. A recorded lookup in a slot is
    // wrapped in ".r", so "float s = shadow2D(t, p);" becomes "float s = shadow2D(t, p).r;".
    explicit ShadowResults(const PointerSet<Expression> &lookups): lookups(lookups) {}

    using TraversingVisitor::visit;

    void visit(ParenthesizedExpression &parexpr) override { visit_slot(parexpr.expression); }
    // A swizzle or member of its own takes the vec4.
    void visit(MemberAccess &memacc) override { memacc.left->visit(*this); }
    void visit(UnaryExpression &unary) override { visit_slot(unary.expression); }
    void visit(BinaryExpression &binary) override
    {
        visit_slot(binary.left);
        visit_slot(binary.right);
    }
    void visit(FunctionCall &call) override
    {
        // vec4(shadow2D(...)) takes the vec4 as it takes a float.
        if (call.constructor && call.arguments.size() == 1) {
            // The single argument is visited without a slot, so the call itself is not wrapped.
            call.arguments.front()->visit(*this);
            return;
        }
        for (RefPtr<Expression> &argument: call.arguments)
            visit_slot(argument);
    }
    void visit(ExpressionStatement &expr) override { visit_slot(expr.expression); }
    void visit(VariableDeclaration &var) override
    {
        if (var.initializer)
            visit_slot(var.initializer);
        if (var.array_size)
            visit_slot(var.array_size);
    }
    void visit(Conditional &cond) override
    {
        visit_slot(cond.condition);
        visit(cond.body);
        visit(cond.else_body);
    }
    void visit(Iteration &iter) override
    {
        if (iter.init_statement)
            iter.init_statement->visit(*this);
        if (iter.condition)
            visit_slot(iter.condition);
        if (iter.loop_expression)
            visit_slot(iter.loop_expression);
        visit(iter.body);
    }
    void visit(Return &ret) override
    {
        if (ret.expression)
            visit_slot(ret.expression);
    }

private:
    void visit_slot(RefPtr<Expression> &slot)
    {
        // Children first, so an inner lookup is wrapped before the slot holding it is checked.
        slot->visit(*this);
        if (!lookups.contains(slot.get()))
            return;
        NodePtr<MemberAccess> component = make_node<MemberAccess>();
        component->left = slot;
        component->member = "r";
        slot = component;
    }

    const PointerSet<Expression> &lookups;
};

} // namespace

ProgramCompiler::LegacyConverter::LegacyConverter(const Target &given)
    : target(given), api(target.get_api()), target_version(target.get_glsl_version())
{
}

void ProgramCompiler::LegacyConverter::apply(Stage &current)
{
    if (current.type == GEOMETRY) {
        // No older version has geometry shaders: the text would reach the
        // driver as one it refuses.
        const bool es = api == OPENGL_ES;
        const Version needed = es ? Version(3, 20) : Version(1, 50);
        // Targets below the stage's minimum throw, ES 3.20 or GLSL 1.50; otherwise the requirement
        // is raised to that minimum.
        if (!(target_version >= needed))
            throw std::runtime_error(es ? "geometry stage needs GLSL ES 3.20" : "geometry stage needs GLSL 1.50");
        if (!(current.required_version >= needed))
            current.required_version = needed;
    }
    BlockModifier::apply(current);
    // The shadow walk runs only when some texture() call was renamed to a shadow function.
    if (!shadow_lookups.empty()) {
        ShadowResults results(shadow_lookups);
        results.visit(current.content);
    }
}

bool ProgramCompiler::LegacyConverter::check_version(const Version &version)
{
    // Never lowers the requirement: with 1.30 already required, checking 1.20 succeeds and leaves
    // 1.30.
    if (!(target_version >= version))
        return false;
    if (!(stage->required_version >= version))
        stage->required_version = version;
    return true;
}

bool ProgramCompiler::LegacyConverter::check_extension(const Extension &extension)
{
    if (!target.supports(extension))
        return false;
    require_extension(extension);
    return true;
}

void ProgramCompiler::LegacyConverter::require_extension(const Extension &extension)
{
    std::vector<const Extension *> &required = stage->required_extensions;
    // Extensions are compared by address, so each one appears once in the list.
    if (std::find(required.begin(), required.end(), &extension) == required.end())
        required.push_back(&extension);
}

bool ProgramCompiler::LegacyConverter::supports_unified_interface_syntax()
{
    return api == OPENGL_ES ? check_version(Version(3, 0)) : check_version(Version(1, 30));
}

bool ProgramCompiler::LegacyConverter::supports_unified_sampling_functions()
{
    return api == OPENGL_ES ? check_version(Version(3, 0)) : check_version(Version(1, 30));
}

bool ProgramCompiler::LegacyConverter::supports_centroid_sampling()
{
    if (api == OPENGL_ES)
        return check_version(Version(3, 0));
    // The version check comes first, and the extension is only requested when the version check
    // fails.
    return check_version(Version(1, 20)) || check_extension(EXT_gpu_shader4);
}

bool ProgramCompiler::LegacyConverter::supports_sample_sampling()
{
    if (api == OPENGL_ES)
        return check_version(Version(3, 20));
    return check_version(Version(4, 0)) || check_extension(ARB_gpu_shader5);
}

bool ProgramCompiler::LegacyConverter::supports_interface_blocks(const std::string &interface)
{
    // On ES, uniform blocks need 3.00 and other blocks 3.20. On desktop, 1.50 covers every block,
    // and uniform blocks can also use ARB_uniform_buffer_object.
    if (api == OPENGL_ES)
        return check_version(is_word(interface, "uniform") ? Version(3, 0) : Version(3, 20));
    return check_version(Version(1, 50)) || (is_word(interface, "uniform") && check_extension(ARB_uniform_buffer_object));
}

bool ProgramCompiler::LegacyConverter::supports_explicit_location()
{
    if (api == OPENGL_ES)
        return check_version(Version(3, 0));
    // Below 1.30 inputs and outputs are written as attribute and varying,
    // which take no layout even with the extension.
    return check_version(Version(3, 30)) ||
           (check_version(Version(1, 30)) && check_extension(ARB_explicit_attrib_location));
}

void ProgramCompiler::LegacyConverter::require_fragment_data_location()
{
    // The static is constructed on the first call only, whatever later calls ask for; a target
    // that is no driver throws here.
    if (target.is_driver()) {
        // Met once, never asked again in this process.
        static Require gpu_shader4(EXT_gpu_shader4);
    } else if (!target.supports(EXT_gpu_shader4)) {
        throw unsupported_extension(EXT_gpu_shader4.get_name());
    }
}

void ProgramCompiler::LegacyConverter::convert_location(VariableDeclaration &var)
{
    // The caller only calls this when the declaration has a layout.
    std::vector<Layout::Qualifier> &qualifiers = var.layout->qualifiers;
    auto location = std::find_if(qualifiers.begin(), qualifiers.end(),
                                 [](const Layout::Qualifier &q) { return is_word(q.identifier, "location"); });
    if (location == qualifiers.end())
        return;
    const unsigned number = lexical_cast<unsigned>(location->value);
    const bool attribute = stage->type == VERTEX && is_word(var.interface, "in");
    const bool frag_data = stage->type == FRAGMENT && is_word(var.interface, "out");
    if (!attribute && !frag_data)
        return;
    // Location 0 needs nothing more; any other fragment output location requires EXT_gpu_shader4.
    if (frag_data && number != 0)
        require_fragment_data_location();
    stage->locations[var.name] = number;
    qualifiers.erase(location);
    // A layout left with no qualifiers is dropped completely.
    if (qualifiers.empty())
        var.layout = nullptr;
}

void ProgramCompiler::LegacyConverter::visit(VariableDeclaration &var)
{
    if (var.layout && !supports_explicit_location())
        convert_location(var);

    if ((is_word(var.sampling, "centroid") && !supports_centroid_sampling()) ||
        (is_word(var.sampling, "sample") && !supports_sample_sampling()))
        var.sampling.clear();

    // A parameter stands in no Block: it keeps its word and is no output.
    if (!parameters && (is_word(var.interface, "in") || is_word(var.interface, "out"))) {
        // When the target lacks unified interface syntax, the fragment output is taken out, and
        // its uses become gl_FragColor. A later fragment output replaces an earlier one in
        // frag_out.
        if (!supports_unified_interface_syntax() && stage->type == FRAGMENT && is_word(var.interface, "out")) {
            frag_out = &var;
            remove_node = true;
        }
    }

    // Its array size and initializer are expressions too.
    if (!plain_body)
        BlockModifier::visit(var);
}

void ProgramCompiler::LegacyConverter::visit(FunctionDeclaration &func)
{
    parameters = true;
    for (const RefPtr<VariableDeclaration> &parameter: func.parameters)
        parameter->visit(*this);
    parameters = false;
    // Then references, assignments and calls are left as they are, and
    // testing the syntax they use raises no version: only declarations in
    // the body need a visit.
    const Version unified = api == OPENGL_ES ? Version(3, 0) : Version(1, 30);
    // The check is done only once per function, and only for its body.
    plain_body = target_version >= unified && stage->required_version >= unified;
    visit(func.body);
    plain_body = false;
}

void ProgramCompiler::LegacyConverter::visit(ExpressionStatement &expr)
{
    if (!plain_body)
        BlockModifier::visit(expr);
}

void ProgramCompiler::LegacyConverter::visit(Return &ret)
{
    if (!plain_body)
        BlockModifier::visit(ret);
}

void ProgramCompiler::LegacyConverter::visit(Block &block)
{
    for (auto i = block.statements.begin(); i != block.statements.end();) {
        (*i)->visit(*this);
        // Once the statement has been visited, the fragment output is kept in removed_outputs and
        // recorded in removed. Its out-map entry is erased only if it still points at this
        // declaration.
        if (remove_node && i->get() == frag_out) {
            removed_outputs.push_back(*i);
            removed.insert(frag_out);
            auto output = stage->out_variables.find(frag_out->name);
            if (output != stage->out_variables.end() && output->second == frag_out)
                stage->out_variables.erase(output);
        }
        apply_and_increment(block, i);
    }
}

void ProgramCompiler::LegacyConverter::visit(VariableReference &var)
{
    // A reference to an earlier removed fragment output loses its binding and gives no type.
    if (var.declaration != frag_out && !removed.empty() && removed.contains(var.declaration)) {
        // An output that gl_FragColor does not stand for: it is gone.
        var.declaration = nullptr;
        type = nullptr;
    } else if (frag_out && var.declaration == frag_out && !supports_unified_interface_syntax()) {
        var.name = "gl_FragColor";
        var.declaration = nullptr;
        // Static, so the type pointer stays valid after this call returns.
        static const std::string frag_color_type = "vec4";
        type = &frag_color_type;
    } else {
        // Leaves the reference's type for a texture() call to read, or null when the reference is
        // unbound.
        type = var.declaration ? &var.declaration->type.str() : nullptr;
    }
}

void ProgramCompiler::LegacyConverter::visit(Assignment &assign)
{
    // Both sides are visited as a plain binary expression; the target is then unbound by the same
    // rules as references.
    BlockModifier::visit(static_cast<BinaryExpression &>(assign));
    if (assign.target_declaration != frag_out && !removed.empty() && removed.contains(assign.target_declaration))
        assign.target_declaration = nullptr;
    else if (frag_out && assign.target_declaration == frag_out && !supports_unified_interface_syntax())
        assign.target_declaration = nullptr;
}

void ProgramCompiler::LegacyConverter::visit(FunctionCall &call)
{
    // Only unresolved texture() calls on targets without unified sampling functions are renamed;
    // other calls are walked as they are.
    if (!is_word(call.name, "texture") || call.declaration || supports_unified_sampling_functions()) {
        BlockModifier::visit(call);
        return;
    }
    if (call.arguments.empty())
        return;

    struct Rename {
        const char *sampler;
        const char *function;
        bool array;
    };
    static const Rename renames[] = {
        {"sampler1D", "texture1D", false},
        {"sampler2D", "texture2D", false},
        {"sampler3D", "texture3D", false},
        {"samplerCube", "textureCube", false},
        {"sampler1DShadow", "shadow1D", false},
        {"sampler2DShadow", "shadow2D", false},
        {"sampler1DArray", "texture1DArray", true},
        {"sampler2DArray", "texture2DArray", true},
        {"sampler1DArrayShadow", "shadow1DArray", true},
        {"sampler2DArrayShadow", "shadow2DArray", true},
    };
    type = nullptr;
    // Only VariableReference visits set type. If the first argument sets no type, no entry matches
    // and the name stays as it was.
    call.arguments.front()->visit(*this);
    for (const Rename &rename: renames) {
        if (type && *type == rename.sampler) {
            call.name = rename.function;
            // For an array sampler, EXT_texture_array is requested if the target supports it;
            // otherwise the rename still takes place.
            if (rename.array)
                check_extension(EXT_texture_array);
            // Only the shadow functions start with 's', so only they are recorded for wrapping in
            // ".r".
            if (rename.function[0] == 's')
                shadow_lookups.insert(&call);
            break;
        }
    }
    BlockModifier::visit(call);
}

void ProgramCompiler::LegacyConverter::visit(InterfaceBlock &iface)
{
    // Blocks the target supports stay in place and their members are not visited.
    if (supports_interface_blocks(iface.interface))
        return;
    // The members, already given the block's interface by resolution, take
    // its place; they are not visited.
    for (const RefPtr<Statement> &member: iface.members.statements)
        insert_nodes.push_back(member);
    remove_node = true;
}

} // namespace Orv::GL
