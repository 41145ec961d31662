#pragma once
// Prints one stage as GLSL for the driver: "#version" and "#extension"
// lines, then the stage's statements.
//
// The output keeps the driver's line numbers on the dialect source: where a
// statement's source index or line differs from the output position, a
// "#line" directive goes in front of it (or one empty line, where that is
// enough), so that the driver's error lines name the dialect's source and
// line. Below GLSL 3.30 a directive names the line before, as those
// versions count from the line after it.
//
// The tree is printed as it stands: no parentheses are added, nothing is
// reordered, and operators print without spaces, except that a prefix "+"
// or "-" operator after a printed character of its own kind gets one space
// ("- -x", "a+ ++b"), which keeps the driver from reading "--" or "+++".
// Below GLSL 1.30 stage inputs and outputs print as "attribute" and
// "varying". The tree must hold its mandatory children (operands,
// conditions, ...); nothing is checked or reported.
//
// One Formatter per stage: its output position carries over from one apply
// to the next, and a second apply appends to the text.

#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/syntax/visitor.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace Orv::GL {

class ProgramCompiler::Formatter: public ProgramCompiler::Visitor {
public:
    // The target's API decides the ES suffix of "#version".
    explicit Formatter(const Target &target = Target());

    // Appends the stage's header and content.
    void apply(ProgramSyntax::Stage &stage) override;
    const std::string &get_formatted() const { return formatted; }
    // Moves the text out; the formatter prints nothing after this.
    std::string take_formatted() { return std::move(formatted); }

    // Passthrough stays the traversing one: only its subscript prints.
    using Visitor::visit;
    void visit(ProgramSyntax::Block &block) override;
    void visit(ProgramSyntax::Literal &literal) override;
    void visit(ProgramSyntax::ParenthesizedExpression &parexpr) override;
    void visit(ProgramSyntax::VariableReference &var) override;
    void visit(ProgramSyntax::MemberAccess &memacc) override;
    void visit(ProgramSyntax::UnaryExpression &unary) override;
    void visit(ProgramSyntax::BinaryExpression &binary) override;
    void visit(ProgramSyntax::Assignment &assign) override;
    void visit(ProgramSyntax::FunctionCall &call) override;
    void visit(ProgramSyntax::ExpressionStatement &expr) override;
    void visit(ProgramSyntax::Import &import) override;
    void visit(ProgramSyntax::Precision &prec) override;
    void visit(ProgramSyntax::Layout &layout) override;
    void visit(ProgramSyntax::InterfaceLayout &layout) override;
    void visit(ProgramSyntax::StructDeclaration &strct) override;
    void visit(ProgramSyntax::VariableDeclaration &var) override;
    void visit(ProgramSyntax::InterfaceBlock &iface) override;
    void visit(ProgramSyntax::FunctionDeclaration &func) override;
    void visit(ProgramSyntax::Conditional &cond) override;
    void visit(ProgramSyntax::Iteration &iter) override;
    void visit(ProgramSyntax::Return &ret) override;
    void visit(ProgramSyntax::Jump &jump) override;

private:
    // The text is written into formatted up to written; what lies beyond
    // is room, cut off when apply returns. The short inline path keeps the
    // string's growth code out of the many call sites, and a literal's copy
    // stays a few moves.
    void append_raw(std::string_view text)
    {
        if (text.size() > formatted.size() - written)
            make_room(text.size());
        std::memcpy(formatted.data() + written, text.data(), text.size());
        written += text.size();
    }
    void append_raw(std::int32_t number);
    // Counts the newlines of text into source_line.
    void append(std::string_view text);
    void append(char c)
    {
        append_raw(std::string_view(&c, 1));
        if (c == '\n')
            ++source_line;
    }
    // A name, type, qualifier, operator or token: nothing the parser or a
    // pass makes holds a newline, so none is counted.
    void append_word(std::string_view text) { append_raw(text); }
    // Spaces for a nesting level; no newline to count.
    void append_indent(unsigned level);
    void make_room(std::size_t size);
    // Positions the output on a statement's source line: nothing, an empty
    // line or a "#line" directive.
    void set_source(std::int32_t index, std::int32_t line);
    // The current stage's version, 0.0 outside a stage.
    Version stage_version() const;

    std::string formatted;
    std::size_t written = 0;
    std::int32_t source_index = 0;
    // The source line that the output line being written stands for.
    std::int32_t source_line = 1;
    // Statement nesting; two spaces a level.
    unsigned indent = 0;
    bool parameter_list = false;
    // The interface of the block whose members are printed, which they
    // then leave out.
    std::string_view block_interface;
    GLApi api;
};

} // namespace Orv::GL
