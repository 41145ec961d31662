// The shading-language parser over any text. It may refuse a text only with
// a std::runtime_error naming the source and a line of the text (or, for a
// "#version" that is no number, with the conversion error); a parsed tree
// records only lines that the text has.

#include "invariant.h"

#include "gl/programs/compiler/parse/program_parser.h"
#include "gl/programs/compiler/syntax/node_visitor.h"
#include "strings/lexical.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::GL::ProgramSyntax;

// Both the source name given to the parser and the prefix check_error expects, so the two always
// agree.
const std::string name = "fuzz.glsl";

// For each statement kind listed below, checks the statement's line before descending into its
// children, so nested statements are checked too.
class LineCheck: public TraversingVisitor {
public:
    explicit LineCheck(long lines): lines(lines) {}

    using TraversingVisitor::visit;

// Each use defines the visit override for one class; a kind not listed is traversed but its own
// line is not checked.
#define ORV_CHECK_LINE(Class)                                                                                          \
    void visit(Class &node) override                                                                                   \
    {                                                                                                                  \
        check(node);                                                                                                   \
        TraversingVisitor::visit(node);                                                                                \
    }
    ORV_CHECK_LINE(ExpressionStatement)
    ORV_CHECK_LINE(Import)
    ORV_CHECK_LINE(Precision)
    ORV_CHECK_LINE(InterfaceLayout)
    ORV_CHECK_LINE(StructDeclaration)
    ORV_CHECK_LINE(VariableDeclaration)
    ORV_CHECK_LINE(InterfaceBlock)
    ORV_CHECK_LINE(FunctionDeclaration)
    ORV_CHECK_LINE(Conditional)
    ORV_CHECK_LINE(Iteration)
    ORV_CHECK_LINE(Passthrough)
    ORV_CHECK_LINE(Return)
    ORV_CHECK_LINE(Jump)
#undef ORV_CHECK_LINE

private:
    // A statement's line must lie in 1..lines, with lines as counted by the caller.
    void check(const Statement &statement) const
    {
        if (statement.line < 1 || statement.line > lines)
            OrvFuzz::broken("a statement on line " + std::to_string(statement.line) + " of a text of " +
                            std::to_string(lines) + " lines");
    }

    long lines;
};

// "fuzz.glsl:<line>: " with a line of the text.
void check_error(const std::string &text, long lines)
{
    // For "fuzz.glsl:3: syntax error" the prefix is "fuzz.glsl:", the ": " is found at 11 and the
    // digits are "3".
    const std::string prefix = name + ":";
    // The search starts after the prefix, so the colon inside it is not taken.
    const std::size_t colon = text.find(": ", prefix.size());
    // No digits, or more than nine, count as no line; the limit keeps std::stol below the range of
    // long.
    if (text.compare(0, prefix.size(), prefix) != 0 || colon == std::string::npos || colon == prefix.size() ||
        colon - prefix.size() > 9)
        OrvFuzz::broken("an error without source and line: " + text.substr(0, 200));
    // All the characters between the prefix and ": " must be decimal digits.
    const std::string digits = text.substr(prefix.size(), colon - prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        OrvFuzz::broken("an error without a line: " + text.substr(0, 200));
    // Cannot throw: at most nine digits, all decimal, and at least one.
    const long line = std::stol(digits);
    // The line named must be one the text has.
    if (line < 1 || line > lines)
        OrvFuzz::broken("an error on line " + digits + " of a text of " + std::to_string(lines) + " lines");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    // One line more than the newlines: an empty text has 1, and a text ending in a newline counts
    // the empty line after it.
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    Orv::GL::ProgramParser parser;
    try {
        Module *module = parser.parse(text, name, 1);
        LineCheck check(lines);
        // The shared part first, then each stage's content through the same checker.
        check.visit(module->shared.content);
        for (Stage &stage: module->stages)
            check.visit(stage.content);
    } catch (const Orv::lexical_error &) {
        // A version that is no number: passed through as it is.
    } catch (const std::runtime_error &e) {
        // Only runtime errors that are not lexical_error reach here, since that catch comes first.
        check_error(e.what(), lines);
    } catch (const std::exception &e) {
        // Any other exception is a finding.
        OrvFuzz::broken(std::string("an exception other than std::runtime_error: ") + e.what());
    }
    return 0;
}
