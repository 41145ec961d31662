#pragma once
// Fits a stage to the target's shading-language version. For each feature
// the stage uses it raises the stage's required version, requires an
// extension the target has, or rewrites the tree into the older form:
// layout locations become entries of the stage's location map (bound by the
// program), a fragment output becomes gl_FragColor, texture() becomes
// texture2D() and its kin, interface blocks become plain declarations, and
// a centroid or sample qualifier the target lacks is dropped. The older
// shadow lookups (shadow2D() and its kin) return a vec4 where texture()
// returns a float: their first component stands for the call, except as
// the object of a member access or the only argument of a constructor,
// which take a vec4 as well.
//
// Run it last in the preparation of a stage, after resolution: it reads
// the bindings of references, assignments and calls. Every use of a
// feature is tested, so the stage ends up requiring what it uses.
//
// Below GLSL 1.30 only one fragment output can become gl_FragColor: every
// output declaration is removed (from the stage's out map too), the uses of
// the last one are renamed, and those of the others are left unbound.
// Function parameters keep their "in" and "out".
//
// A geometry stage needs GLSL 1.50 (ES 3.20), whatever its source says:
// the stage requires it, and a target without it is a std::runtime_error
// "geometry stage needs GLSL 1.50" ("... GLSL ES 3.20").
//
// Errors: a fragment output at a location other than 0, where locations
// must be bound by the program, needs GL_EXT_gpu_shader4; without it
// Orv::GL::unsupported_extension "GL_EXT_gpu_shader4". A location that is
// no unsigned number: Orv::lexical_error.

#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/syntax/block_modifier.h"
#include "gl/programs/compiler/syntax/pointer_table.h"

#include <set>
#include <string>
#include <vector>

namespace Orv::GL {

class ProgramCompiler::LegacyConverter: public BlockModifier {
public:
    explicit LegacyConverter(const Target &target = Target());

    using BlockModifier::visit;

    void apply(ProgramSyntax::Stage &stage) override;
    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::Assignment &assign) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::InterfaceBlock &iface) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::ExpressionStatement &expr) override;
    void visit(ProgramSyntax::Return &ret) override;

    // Whether the target has the version; if so the stage requires it.
    bool check_version(const Version &version);
    // Whether the target has the extension; if so the stage requires it.
    bool check_extension(const Extension &extension);
    void require_extension(const Extension &extension);

    bool supports_unified_interface_syntax();
    bool supports_unified_sampling_functions();
    bool supports_centroid_sampling();
    bool supports_sample_sampling();
    bool supports_interface_blocks(const std::string &interface);
    bool supports_explicit_location();

private:
    // A fragment output the program must bind at a location other than 0.
    void require_fragment_data_location();
    void convert_location(ProgramSyntax::VariableDeclaration &var);

    Target target;
    GLApi api;
    Version target_version;
    // The type of the variable referenced last; null when unbound.
    const std::string *type = nullptr;
    // The texture() calls made shadow lookups of the older syntax.
    ProgramSyntax::PointerSet<ProgramSyntax::Expression> shadow_lookups;
    // The output replaced by gl_FragColor.
    ProgramSyntax::VariableDeclaration *frag_out = nullptr;
    // Every output removed, kept alive until no reference of the stage can
    // still point at it.
    std::vector<ProgramSyntax::NodePtr<ProgramSyntax::Statement>> removed_outputs;
    ProgramSyntax::CachedSet<const ProgramSyntax::VariableDeclaration *> removed;
    bool parameters = false;
    // In a function body where the stage requires the version of the
    // unified syntax already: its expressions hold nothing to convert.
    bool plain_body = false;
};

} // namespace Orv::GL
