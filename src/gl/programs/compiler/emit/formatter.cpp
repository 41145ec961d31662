/*
 * Prints a stage's syntax tree as GLSL text into one growing string. apply writes the #version and
 * #extension header, then hands the stage to Visitor::apply, and each visit appends its node's
 * text and visits its children in the order they print. All text goes through append_raw, which
 * writes into formatted up to written and grows it through make_room. append also counts newlines
 * into source_line, which set_source compares with each statement's line. ScopedValue sets
 * parameter_list and block_interface while a parameter or an interface block's members print, and
 * VariableDeclaration reads both.
 */
#include "gl/programs/compiler/emit/formatter.h"

#include "gl/extension.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace Orv::GL {

using namespace ProgramSyntax;

namespace {

// Sets a field for a scope and puts the old value back, also when printing
// throws.
template<class T>
class ScopedValue {
public:
    ScopedValue(T &field, T value): field(field), saved(std::exchange(field, std::move(value))) {}
    ~ScopedValue() { field = std::move(saved); }
    // Copying is deleted so each saved value is put back exactly once.
    ScopedValue(const ScopedValue &) = delete;
    ScopedValue &operator=(const ScopedValue &) = delete;

private:
    T &field;
    T saved;
};

} // namespace

ProgramCompiler::Formatter::Formatter(const Target &target): api(target.get_api()) {}

// Grows to the largest of 1024 bytes, twice the current size, and what the pending text needs.
// With 1024 bytes held and 1000 written, a 100-byte text grows it to 2048.
[[gnu::noinline]] void ProgramCompiler::Formatter::make_room(std::size_t size)
{
    // Most stages print to well under the first size.
    formatted.resize(std::max({std::size_t(1024), 2 * formatted.size(), written + size}));
}

void ProgramCompiler::Formatter::append(std::string_view text)
{
    append_raw(text);
    // source_line advances by each newline in text, so "{\n" moves it on one line.
    source_line += static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
}

void ProgramCompiler::Formatter::append_raw(std::int32_t number)
{
    // An int32 needs at most 11 characters, sign included, so to_chars always fits and ptr marks
    // the end.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    append_raw(std::string_view(digits, std::size_t(end - digits)));
}

void ProgramCompiler::Formatter::append_indent(unsigned level)
{
    for (unsigned i = 0; i < level; ++i)
        append_raw("  ");
}

Version ProgramCompiler::Formatter::stage_version() const
{
    return stage ? stage->required_version : Version();
}

void ProgramCompiler::Formatter::apply(Stage &current)
{
    // The room goes, also when printing throws.
    struct Trim {
        std::string &text;
        const std::size_t &length;
        // written is read when the destructor runs, so the string keeps all text appended until
        // then and loses only the spare room.
        ~Trim() { text.resize(length); }
    } trim{formatted, written};
    const Version &version = current.required_version;
    if (!version.is_none()) {
        append_raw("#version ");
        append_raw(version.major);
        // The minor number prints in two digits: Version(3, 0) prints "300" and Version(3, 30)
        // prints "330".
        if (version.minor < 10)
            append_raw("0");
        append_raw(version.minor);
        // Only ES 3.0 and later takes the suffix; ES 1.00 prints as "#version 100".
        if (api == OPENGL_ES && version >= Version(3, 0))
            append(" es");
        // Header newlines go through append_raw and do not advance source_line.
        append_raw("\n");
    }
    for (const Extension *extension: current.required_extensions) {
        append_raw("#extension ");
        append_word(extension->get_name());
        append(": require\n");
    }
    if (!current.required_extensions.empty())
        append_raw("\n");
    Visitor::apply(current);
}

void ProgramCompiler::Formatter::set_source(std::int32_t index, std::int32_t line)
{
    if (index == source_index) {
        // What a pass made has no line of its own to keep.
        if (index == 0 || line == source_line) {
            source_line = line;
            return;
        }
        if (line == source_line + 1) {
            append_raw("\n");
            source_line = line;
            return;
        }
    }
    // Before 3.30 the line after a directive is its number plus one.
    const std::int32_t number = stage_version() >= Version(3, 30) ? line : line - 1;
    // Built whole: stages switch sources often, and one append per
    // directive is cheaper than five.
    // Eleven characters hold any 32-bit number with its sign.
    char directive[32] = "#line ";
    // Six bytes of "#line ", up to eleven for each number, a space and a newline make at most 30
    // of the 32.
    char *end = std::to_chars(directive + 6, directive + 17, number).ptr;
    *end++ = ' ';
    end = std::to_chars(end, end + 11, index).ptr;
    *end++ = '\n';
    append_raw(std::string_view(directive, std::size_t(end - directive)));
    source_index = index;
    // Set rather than counted: the directive's newline is not counted, and the output line after
    // it stands for line.
    source_line = line;
}

void ProgramCompiler::Formatter::visit(Block &block)
{
    const unsigned outer = indent;
    // A nested single statement prints without braces but one level deeper, as in an "if(x)" with
    // an indented "y;" below it. The top level prints its statements unbraced at indent 0 unless
    // use_braces is set.
    const bool braces = block.use_braces || (outer > 0 && block.statements.size() != 1);
    if (braces) {
        append_indent(outer);
        append("{\n");
    }

    if (braces || outer > 0)
        ++indent;
    bool first = true;
    for (const auto &statement: block.statements) {
        // The newline comes first, so that the next statement is positioned
        // from the start of its own output line.
        if (!first)
            append('\n');
        first = false;
        // Positioned before the indent, so a directive or an empty line comes before the
        // statement's own line.
        set_source(statement->source, statement->line);
        append_indent(indent);
        statement->visit(*this);
    }
    indent = outer;

    if (braces) {
        append('\n');
        append_indent(outer);
        append('}');
    }
}

void ProgramCompiler::Formatter::visit(Literal &literal)
{
    append_word(literal.token);
}

void ProgramCompiler::Formatter::visit(ParenthesizedExpression &parexpr)
{
    append('(');
    parexpr.expression->visit(*this);
    append(')');
}

void ProgramCompiler::Formatter::visit(VariableReference &var)
{
    append_word(var.name);
}

void ProgramCompiler::Formatter::visit(MemberAccess &memacc)
{
    memacc.left->visit(*this);
    append('.');
    append_word(memacc.member);
}

void ProgramCompiler::Formatter::visit(UnaryExpression &unary)
{
    if (unary.prefix) {
        // "- -x" and "a+ ++b": printed together they would read as "--x"
        // and "a++ + b".
        const char first = unary.oper.empty() ? '\0' : unary.oper.front();
        // Checks the character written just before, whatever node wrote it; an empty operator
        // gives '\0' and never gets a space.
        if ((first == '+' || first == '-') && written > 0 && formatted[written - 1] == first)
            append(' ');
        append_word(unary.oper);
        unary.expression->visit(*this);
    } else {
        unary.expression->visit(*this);
        append_word(unary.oper);
    }
}

void ProgramCompiler::Formatter::visit(BinaryExpression &binary)
{
    binary.left->visit(*this);
    // oper and after print verbatim on either side of the right operand, with no spaces: "a", "<",
    // "b" give "a<b".
    append_word(binary.oper);
    binary.right->visit(*this);
    append_word(binary.after);
}

void ProgramCompiler::Formatter::visit(Assignment &assign)
{
    assign.left->visit(*this);
    // Unlike a binary operator, an assignment operator is spaced: "x += y*2".
    append(' ');
    append_word(assign.oper);
    append(' ');
    assign.right->visit(*this);
}

void ProgramCompiler::Formatter::visit(FunctionCall &call)
{
    append_word(call.name);
    append('(');
    for (auto it = call.arguments.begin(); it != call.arguments.end(); ++it) {
        if (it != call.arguments.begin())
            append(", ");
        (*it)->visit(*this);
    }
    append(')');
}

void ProgramCompiler::Formatter::visit(ExpressionStatement &expr)
{
    expr.expression->visit(*this);
    append(';');
}

void ProgramCompiler::Formatter::visit(Import &import)
{
    append("import ");
    append_word(import.module);
    append(';');
}

void ProgramCompiler::Formatter::visit(Precision &prec)
{
    append("precision ");
    append_word(prec.precision);
    append(' ');
    append_word(prec.type);
    append(';');
}

void ProgramCompiler::Formatter::visit(Layout &layout)
{
    append("layout(");
    for (auto it = layout.qualifiers.begin(); it != layout.qualifiers.end(); ++it) {
        if (it != layout.qualifiers.begin())
            append(", ");
        // Each qualifier prints as identifier=value without spaces, or as the identifier alone
        // when its value is empty: "layout(location=0, std140)".
        append_word(it->identifier);
        if (!it->value.empty()) {
            append('=');
            append_word(it->value);
        }
    }
    append(')');
}

void ProgramCompiler::Formatter::visit(InterfaceLayout &layout)
{
    visit(layout.layout);
    append(' ');
    append_word(layout.interface);
    append(';');
}

void ProgramCompiler::Formatter::visit(StructDeclaration &strct)
{
    append("struct ");
    append_word(strct.name);
    // The members print through visit(Block), so at the top level their braces come from the
    // block's use_braces alone; the ";" follows the closing brace.
    append('\n');
    visit(strct.members);
    append(';');
}

void ProgramCompiler::Formatter::visit(VariableDeclaration &var)
{
    if (var.layout) {
        var.layout->visit(*this);
        append(' ');
    }
    if (var.constant)
        append("const ");
    if (!var.interpolation.empty()) {
        append_word(var.interpolation);
        append(' ');
    }
    if (!var.sampling.empty()) {
        append_word(var.sampling);
        append(' ');
    }
    // A member whose interface matches its enclosing block's leaves it out: inside a "uniform"
    // block, a "uniform" member prints as its type and name only.
    if (!var.interface.empty() && var.interface != block_interface) {
        std::string_view interface = var.interface;
        // Before 1.30 stage inputs and outputs have words of their own.
        if (!parameter_list && stage && !(stage_version() >= Version(1, 30))) {
            if (stage->type == VERTEX && interface == "in")
                interface = "attribute";
            else if ((stage->type == VERTEX && interface == "out") || (stage->type == FRAGMENT && interface == "in"))
                interface = "varying";
        }
        append_word(interface);
        append(' ');
    }
    if (!var.precision.empty()) {
        append_word(var.precision);
        append(' ');
    }
    append_word(var.type);
    append(' ');
    append_word(var.name);
    if (var.array) {
        append('[');
        if (var.array_size)
            var.array_size->visit(*this);
        append(']');
    }
    if (var.initializer) {
        append(" = ");
        var.initializer->visit(*this);
    }
    // In a parameter list the function's visit separates declarations with ", " and no semicolon
    // follows.
    if (!parameter_list)
        append(';');
}

void ProgramCompiler::Formatter::visit(InterfaceBlock &iface)
{
    // Set only while the members print, so declarations after the block show their interface
    // again.
    const ScopedValue<std::string_view> members_interface(block_interface, iface.interface);
    append_word(iface.interface);
    append(' ');
    append_word(iface.name);
    append('\n');
    visit(iface.members);
    append(';');
}

void ProgramCompiler::Formatter::visit(FunctionDeclaration &func)
{
    append_word(func.return_type);
    append(' ');
    append_word(func.name);
    append('(');
    for (auto it = func.parameters.begin(); it != func.parameters.end(); ++it) {
        if (it != func.parameters.begin())
            append(", ");
        const ScopedValue<bool> in_parameters(parameter_list, true);
        (*it)->visit(*this);
    }
    append(')');
    // Only the node that is its own definition prints a body; a prototype, or an earlier
    // definition whose definition points to a later node, ends in ";".
    if (func.definition == &func) {
        append('\n');
        visit(func.body);
    } else {
        append(';');
    }
}

void ProgramCompiler::Formatter::visit(Conditional &cond)
{
    append("if(");
    cond.condition->visit(*this);
    append(")\n");
    visit(cond.body);

    if (cond.else_body.statements.empty())
        return;
    Conditional *else_if = nullptr;
    // An else holding only a Conditional prints as an "else if" chain, positioned from that
    // Conditional's source.
    if (cond.else_body.statements.size() == 1)
        else_if = dynamic_cast<Conditional *>(cond.else_body.statements.front().get());
    if (else_if) {
        append('\n');
        set_source(else_if->source, else_if->line);
        append_indent(indent);
        append("else ");
        visit(*else_if);
    } else {
        append('\n');
        append_indent(indent);
        append("else\n");
        visit(cond.else_body);
    }
}

void ProgramCompiler::Formatter::visit(Iteration &iter)
{
    // A loop with only a condition prints as "while(c)"; any other prints as for, as in "for(int i
    // = 0; i<n; ++i)", where the init statement brings its own ";".
    if (!iter.init_statement && iter.condition && !iter.loop_expression) {
        append("while(");
        iter.condition->visit(*this);
        append(')');
    } else {
        append("for(");
        if (iter.init_statement)
            iter.init_statement->visit(*this);
        else
            append(';');
        if (iter.condition) {
            append(' ');
            iter.condition->visit(*this);
        }
        append(';');
        if (iter.loop_expression) {
            append(' ');
            iter.loop_expression->visit(*this);
        }
        append(')');
    }

    if (iter.body.statements.empty()) {
        // An empty body prints inline instead of through visit(Block).
        append(" { }");
    } else {
        append('\n');
        visit(iter.body);
    }
}

void ProgramCompiler::Formatter::visit(Return &ret)
{
    append("return");
    if (ret.expression) {
        append(' ');
        ret.expression->visit(*this);
    }
    append(';');
}

void ProgramCompiler::Formatter::visit(Jump &jump)
{
    append_word(jump.keyword);
    append(';');
}

} // namespace Orv::GL
