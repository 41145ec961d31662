/*
 * Reads a source, either whole or from a stream, into one string, then parses global declarations
 * one after another into the stages of a Module that the parser owns and returns by pointer.
 * Tokens pass through a lookahead queue: peek_token reads ahead without consuming, parse_token
 * consumes, and both record the token as last_token so that errors can quote it. Every error is
 * thrown as std::runtime_error, prefixed with the source name and current line. The classification
 * helpers judge qualifiers, built-in types and identifiers by text alone; is_type also accepts the
 * names recorded in declared_types.
 */
#include "gl/programs/compiler/program_parser.h"

#include "io/base.h"
#include "strings/format.h"
#include "strings/regex.h"

#include <cstring>
#include <stdexcept>

namespace Orv::GL {

using namespace ProgramSyntax;

// Each operator's text, precedence level (2 binds tightest, 17 is the comma), kind and
// associativity. A text can appear more than once with different kinds, as '-' does (prefix at 3,
// binary at 5), so the kind tells such entries apart. The last entry has empty text and the
// highest level, 18.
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

// The text is copied into source. The returned pointer stays owned by this parser and is only
// valid while the parser lives.
Module *ProgramParser::parse(const std::string &text, const std::string &name, int index)
{
    source = text;
    source_name = name;
    source_index = index;
    parse_source();
    return module.get();
}

Module *ProgramParser::parse(IO::Base &in, const std::string &name, int index)
{
    source.clear();
    source_name = name;
    source_index = index;
    char block[4096];
    // Appends only the bytes each read reports, so a short final block adds just its own bytes.
    while (!in.eof()) {
        const unsigned got = in.read(block, sizeof(block));
        source.append(block, got);
    }
    parse_source();
    return module.get();
}

void ProgramParser::parse_source()
{
    begin_source();
    // Each statement goes into whatever stage cur_stage points at when its declaration returns. A
    // null declaration ends the parse.
    while (NodePtr<Statement> statement = parse_global_declaration())
        cur_stage->content.statements.push_back(std::move(statement));
}

const std::string &ProgramParser::peek_token(unsigned index)
{
    // Reads tokens until the queue holds index + 1 of them, so peek_token(1) may read two. Tokens
    // already queued are never read again.
    while (lookahead.size() <= index) {
        std::string token = read_token();
        lookahead.push_back(std::move(token));
    }
    // The token is copied into last_token, and a reference to that copy is returned. Any later
    // peek or parse overwrites it.
    last_token = lookahead[index];
    return last_token;
}

std::string ProgramParser::parse_token()
{
    if (lookahead.empty()) {
        last_token = read_token();
    } else {
        // Queued tokens are consumed first, in the order they were peeked.
        last_token = std::move(lookahead.front());
        lookahead.pop_front();
    }
    return last_token;
}

void ProgramParser::expect(const std::string &token)
{
    // For expect(";") the message reads "Syntax error at 'x': expected ';'", where x is the token
    // actually consumed.
    if (parse_token() != token)
        syntax_error(format("'%s'", token));
}

bool ProgramParser::check(const std::string &token)
{
    // Consumes the token only on a match. On a mismatch it stays queued for the next parse_token.
    if (peek_token() != token)
        return false;
    parse_token();
    return true;
}

std::string ProgramParser::expect_type()
{
    // The token is consumed before it is checked, so the error quotes the offending token itself.
    std::string token = parse_token();
    if (!is_type(token))
        syntax_error("a type");
    return token;
}

std::string ProgramParser::expect_identifier()
{
    std::string token = parse_token();
    if (!is_identifier(token))
        syntax_error("an identifier");
    return token;
}

std::string ProgramParser::format_parse_error(const std::string &message) const
{
    return format("%s:%d: ", source_name, current_line) + message;
}

std::string ProgramParser::format_syntax_error(const std::string &expected) const
{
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

bool ProgramParser::is_interface_qualifier(const std::string &token)
{
    return token == "uniform" || token == "in" || token == "out";
}

bool ProgramParser::is_sampling_qualifier(const std::string &token)
{
    return token == "centroid" || token == "sample";
}

bool ProgramParser::is_interpolation_qualifier(const std::string &token)
{
    return token == "smooth" || token == "flat" || token == "noperspective";
}

bool ProgramParser::is_precision_qualifier(const std::string &token)
{
    return token == "highp" || token == "mediump" || token == "lowp";
}

bool ProgramParser::is_qualifier(const std::string &token)
{
    // Accepts "const" and every word of the four qualifier groups. Layout and storage words such
    // as "attribute" are not among them.
    return token == "const" || is_interface_qualifier(token) || is_sampling_qualifier(token) ||
           is_interpolation_qualifier(token) || is_precision_qualifier(token);
}

// The patterns are compiled on first use (thread-safe static
// initialisation) and only read afterwards. A match costs allocations, so
// texts that cannot match are turned away first: every builtin type begins
// with one of "bfimsv" and is at most 20 bytes long ("sampler2DArrayShadow"),
// every identifier with a letter or '_'.
bool ProgramParser::is_builtin_type(const std::string &token)
{
    if (token.empty() || token.size() > 20 || !std::strchr("bfimsv", token[0]))
        return false;
    // As an example, "mat3x2" and "sampler2DArrayShadow" match, while "vec5" and "sampler3DShadow"
    // do not, since 3D takes neither Array nor Shadow.
    static const Regex pattern("^(void|float|int|bool|[ib]?vec[234]|mat[234](x[234])?|"
                               "sampler((1D|2D|Cube)(Array)?(Shadow)?|3D))$");
    return static_cast<bool>(pattern.match(token));
}

bool ProgramParser::is_identifier(const std::string &token)
{
    const char first = token.empty() ? '\0' : token[0];
    // This filter turns away texts that are empty or start with a digit or a symbol before any
    // regex match runs.
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_'))
        return false;
    static const Regex pattern("^[a-zA-Z_][a-zA-Z0-9_]*$");
    return static_cast<bool>(pattern.match(token));
}

bool ProgramParser::is_type(const std::string &token) const
{
    // declared_types holds the names the parse has recorded as types. A name is therefore a type
    // only after its declaration has been parsed.
    return is_builtin_type(token) || declared_types.count(token);
}

} // namespace Orv::GL
