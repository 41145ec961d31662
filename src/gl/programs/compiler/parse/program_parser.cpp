/*
 * Provides the parser's token layer and entry points: the operator table, parsing from a string or
 * a stream, a small ring of peeked tokens, expect and check helpers, error reporting, and the word
 * tests the grammar runs on tokens. parse copies or reads the whole source. parse_source then
 * takes global declarations one by one into the current stage until the empty token that marks the
 * end of input. Every token access returns a reference to last_token, which the next access
 * overwrites, so callers copy what they keep. Errors are thrown as std::runtime_error, prefixed
 * with the source name and the current line.
 */
#include "gl/programs/compiler/parse/program_parser.h"

#include "io/base.h"
#include "strings/format.h"
#include "strings/regex.h"

#include <stdexcept>
#include <unordered_set>

namespace Orv::GL {

using namespace ProgramSyntax;

// find_operator searches these rows top to bottom. A smaller precedence binds tighter, precedence
// 16 marks the assignments that parse_binary turns into Assignment nodes, and the END row with its
// empty token stops every search.
const ProgramParser::Operator ProgramParser::operators[] = {
    {"[", 2, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"(", 2, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {".", 2, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"++", 2, Operator::POSTFIX, Operator::LEFT_TO_RIGHT},
    {"--", 2, Operator::POSTFIX, Operator::LEFT_TO_RIGHT},
    {"++", 3, Operator::PREFIX, Operator::RIGHT_TO_LEFT},
    {"--", 3, Operator::PREFIX, Operator::RIGHT_TO_LEFT},
    {"+", 3, Operator::PREFIX, Operator::RIGHT_TO_LEFT},
    {"-", 3, Operator::PREFIX, Operator::RIGHT_TO_LEFT},
    {"~", 3, Operator::PREFIX, Operator::RIGHT_TO_LEFT},
    {"!", 3, Operator::PREFIX, Operator::RIGHT_TO_LEFT},
    {"*", 4, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"/", 4, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"%", 4, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"+", 5, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"-", 5, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"<<", 6, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {">>", 6, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"<", 7, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {">", 7, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"<=", 7, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {">=", 7, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"==", 8, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"!=", 8, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"&", 9, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"^", 10, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"|", 11, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"&&", 12, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"^^", 13, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"||", 14, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"?", 15, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {":", 15, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"+=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"-=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"*=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"/=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"%=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"<<=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {">>=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"&=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"^=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {"|=", 16, Operator::BINARY, Operator::RIGHT_TO_LEFT},
    {",", 17, Operator::BINARY, Operator::LEFT_TO_RIGHT},
    {"", 18, Operator::END, Operator::LEFT_TO_RIGHT},
};

ProgramParser::ProgramParser() = default;

ProgramParser::~ProgramParser() = default;

Module *ProgramParser::parse(const std::string &text, const std::string &name, int index)
{
    // The parser keeps the module; the returned pointer comes from module.get() and stays owned
    // here.
    source = text;
    source_name = name;
    source_index = index;
    parse_source();
    return module.get();
}

void read_rest(IO::Base &in, std::string &text)
{
    // Appends whatever each read returns, at most 4096 bytes per call, until the stream reports
    // end of file.
    char block[4096];
    while (!in.eof())
        text.append(block, in.read(block, sizeof block));
}

Module *ProgramParser::parse(IO::Base &in, const std::string &name, int index)
{
    source.clear();
    source_name = name;
    source_index = index;
    read_rest(in, source);
    parse_source();
    return module.get();
}

void ProgramParser::parse_source()
{
    begin_source();
    // cur_stage is read after each declaration has been parsed, so statements follow any stage
    // change made while that declaration's first token was read.
    while (NodePtr<Statement> statement = parse_global_declaration())
        cur_stage->content.statements.push_back(std::move(statement));
}

const std::string &ProgramParser::peek_token(unsigned index)
{
    // Lookahead is limited to max_lookahead tokens; asking beyond that is a logic error, not a
    // syntax error.
    if (index >= max_lookahead)
        throw std::logic_error("ProgramParser::peek_token: too far ahead");
    // Tokens live in a ring: with four slots, first 3 and count 1, peek_token(1) reads into slot
    // (3+1)%4 = 0. The result is copied into last_token so the slot can be reused.
    while (lookahead.count <= index) {
        read_token(lookahead.tokens[(lookahead.first + lookahead.count) % max_lookahead]);
        ++lookahead.count;
    }
    last_token = lookahead.tokens[(lookahead.first + index) % max_lookahead];
    return last_token;
}

const std::string &ProgramParser::parse_token()
{
    // With no peeked tokens, the next token is read straight into last_token; otherwise the front
    // slot is swapped in without a copy and the ring advances by one.
    if (lookahead.count == 0) {
        read_token(last_token);
    } else {
        last_token.swap(lookahead.tokens[lookahead.first]);
        lookahead.first = (lookahead.first + 1) % max_lookahead;
        --lookahead.count;
    }
    return last_token;
}

void ProgramParser::expect(std::string_view token)
{
    // The token is consumed even when it does not match; the error then shows it as the token
    // found.
    if (parse_token() != token)
        syntax_error(format("'%s'", std::string(token)));
}

bool ProgramParser::check(std::string_view token)
{
    // Consumes the token only when it matches.
    if (peek_token() != token)
        return false;
    parse_token();
    return true;
}

const std::string &ProgramParser::expect_type()
{
    // The reference is to last_token and stays valid only until the next token access.
    const std::string &token = parse_token();
    if (!is_type(token))
        syntax_error("a type");
    return token;
}

const std::string &ProgramParser::expect_identifier()
{
    const std::string &token = parse_token();
    if (!is_identifier(token))
        syntax_error("an identifier");
    return token;
}

const std::string &ProgramParser::expect_name()
{
    // Type names and keywords look like identifiers, so "int" passes expect_identifier but is
    // rejected here.
    const std::string &token = expect_identifier();
    if (is_reserved_word(token))
        syntax_error("an identifier, not a reserved word");
    return token;
}

std::string ProgramParser::format_parse_error(const std::string &message) const
{
    // Messages read "name:line: message".
    return format("%s:%d: ", source_name, current_line) + message;
}

std::string ProgramParser::format_syntax_error(const std::string &expected) const
{
    // last_token is quoted as what was found, as in "Syntax error at ';': expected a type".
    return format_parse_error(format("Syntax error at '%s': expected %s", last_token, expected));
}

void ProgramParser::parse_error(const std::string &message) const
{
    throw std::runtime_error(format_parse_error(message));
}

void ProgramParser::syntax_error(const std::string &expected) const
{
    throw std::runtime_error(format_syntax_error(expected));
}

bool ProgramParser::is_interface_qualifier(std::string_view token)
{
    return token == "uniform" || token == "in" || token == "out";
}

bool ProgramParser::is_sampling_qualifier(std::string_view token)
{
    return token == "centroid" || token == "sample";
}

bool ProgramParser::is_interpolation_qualifier(std::string_view token)
{
    return token == "smooth" || token == "flat" || token == "noperspective";
}

bool ProgramParser::is_precision_qualifier(std::string_view token)
{
    return token == "highp" || token == "mediump" || token == "lowp";
}

bool ProgramParser::is_qualifier(std::string_view token)
{
    // A token is a qualifier if it is "const" or belongs to any of the four kinds.
    return token == "const" || is_interface_qualifier(token) || is_sampling_qualifier(token) ||
           is_interpolation_qualifier(token) || is_precision_qualifier(token);
}

namespace {

bool is_digit_in(char c, char low, char high)
{
    // Both bounds are inclusive.
    return c >= low && c <= high;
}

} // namespace

// Matched by hand: these run for most tokens, where a pattern match would
// cost allocations. The builtin types are "void", "float", "int", "bool",
// "vecN", "ivecN", "bvecN", "matN", "matNxM" (N, M in 2-4), "sampler3D" and
// "sampler" + "1D", "2D" or "Cube" + optional "Array" + optional "Shadow".
bool ProgramParser::is_builtin_type(std::string_view token)
{
    if (token == "void" || token == "float" || token == "int" || token == "bool")
        return true;
    std::string_view rest = token;
    // A leading i or b is stripped for the vector test only: "ivec3" leaves "vec3" and passes,
    // while "bmat2" or "isampler2D" fail at the next test because something was stripped.
    if (rest.starts_with("i") || rest.starts_with("b"))
        rest.remove_prefix(1);
    if (rest.size() == 4 && rest.starts_with("vec"))
        return is_digit_in(rest[3], '2', '4');
    if (rest.size() != token.size())
        return false;
    // "mat3" and "mat2x4" pass; "mat5" and "mat2x" fail on a digit or the length.
    if (token.starts_with("mat"))
        return (token.size() == 4 && is_digit_in(token[3], '2', '4')) ||
               (token.size() == 6 && is_digit_in(token[3], '2', '4') && token[4] == 'x' &&
                is_digit_in(token[5], '2', '4'));
    if (!token.starts_with("sampler"))
        return false;
    rest = token.substr(7);
    if (rest == "3D")
        return true;
    // "sampler2DArrayShadow" loses 2D, then Array, leaving Shadow and passing; "sampler3DShadow"
    // is rejected because only a bare "3D" is accepted.
    if (rest.starts_with("1D") || rest.starts_with("2D"))
        rest.remove_prefix(2);
    else if (rest.starts_with("Cube"))
        rest.remove_prefix(4);
    else
        return false;
    if (rest.starts_with("Array"))
        rest.remove_prefix(5);
    return rest.empty() || rest == "Shadow";
}

bool ProgramParser::is_identifier(std::string_view token)
{
    if (token.empty())
        return false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        const char c = token[i];
        // Digits are allowed only after the first character, so "_a1" is an identifier and "1a" is
        // not.
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

bool ProgramParser::is_reserved_word(std::string_view token)
{
    // Keywords of every GLSL version up to 4.60 and the words they reserve,
    // "packed" among them (reserved up to 4.10).
    static const std::unordered_set<std::string_view> words = {
        "attribute", "const", "uniform", "varying", "buffer", "shared", "coherent", "volatile", "restrict",
        "readonly", "writeonly", "atomic_uint", "layout", "centroid", "flat", "smooth", "noperspective", "patch",
        "sample", "invariant", "precise", "break", "continue", "do", "for", "while", "switch", "case", "default",
        "if", "else", "subroutine", "in", "out", "inout", "int", "void", "bool", "true", "false", "float",
        "double", "discard", "return", "uint", "lowp", "mediump", "highp", "precision", "struct", "common",
        "partition", "active", "asm", "class", "union", "enum", "typedef", "template", "this", "packed", "resource",
        "goto", "inline", "noinline", "public", "static", "extern", "external", "interface", "long", "short",
        "half", "fixed", "unsigned", "superp", "input", "output", "filter", "sizeof", "cast", "namespace", "using",
        "sampler3DRect", "hvec2", "hvec3", "hvec4", "fvec2", "fvec3", "fvec4"};
    // Builtin types are reserved too, so they cannot be used as names.
    if (words.count(token) || is_builtin_type(token))
        return true;
    // The vector, matrix, sampler and image types this dialect lacks.
    static const Regex types("^(([iubd]?vec[234])|(d?mat[234](x[234])?)|([iu]?(sampler|image)"
                             "(1D|2D|3D|Cube|2DRect|Buffer|2DMS)(Array)?(Shadow)?))$");
    // The regex is compiled once, but each call still builds a std::string for the match; words
    // such as "uvec2", "dmat3" or "image2D" are caught here.
    return static_cast<bool>(types.match(std::string(token)));
}

bool ProgramParser::is_type(std::string_view token) const
{
    // Struct names count as types once parse_struct_declaration has registered them.
    return is_builtin_type(token) || declared_types.count(token);
}

} // namespace Orv::GL
