#pragma once
// Reads one source of the engine's shading-language dialect into a syntax
// tree: a Module whose shared stage holds what comes before the first stage
// section and one Stage per "#pragma ORV stage(...)" section.
//
// The parser owns the module of its parse; the returned pointer stays valid
// until the parser is destroyed, so callers take the statements they need
// first. One parser object serves one text. Every statement made gets the
// parser's source index and the current line at the moment it is made;
// tokens are read ahead, so that is the line of the furthest token read.
//
// Tokens are plain texts; the grammar classifies them by text. The empty
// text is the end of the source (inside a directive, of the directive's
// line). Directives are handled when the reading reaches them, which may be
// while the grammar is still looking ahead.
//
// Errors: the parse stops at the first one, with a std::runtime_error
// reading "name:line: message", the line being the current line when the
// error is found. The one exception is a "#version" that is no number,
// whose Orv::lexical_error passes through as it is. The tree is at most 1000
// nodes deep ("Nesting deeper than 1000"), so the recursive passes that walk
// it stay within the stack whatever the input.

#include "gl/programs/compiler/syntax/syntax.h"

#include <cstddef>
#include <cstdint>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Orv::IO {
class Base;
} // namespace Orv::IO

namespace Orv::GL {

// Appends what is left of the stream to text.
void read_rest(IO::Base &in, std::string &text);

class ProgramParser {
public:
    // One row of the operator table, which drives both the tokenizer (the
    // tokens it joins) and the expression grammar.
    struct Operator {
        enum Kind : std::uint32_t { END = 0, BINARY = 1, PREFIX = 2, POSTFIX = 3 };
        enum Associativity : std::uint32_t { LEFT_TO_RIGHT = 0, RIGHT_TO_LEFT = 1 };

        char token[4];
        // 2 binds tightest, 17 loosest.
        std::uint32_t precedence;
        Kind kind;
        Associativity assoc;
    };

    // The table in precedence order, closed by a row of kind END.
    static const Operator operators[];

    // How deep a node may lie below its stage.
    static constexpr unsigned max_depth = 1000;

    ProgramParser();
    ~ProgramParser();
    ProgramParser(const ProgramParser &) = delete;
    ProgramParser &operator=(const ProgramParser &) = delete;

    ProgramSyntax::Module *parse(const std::string &text, const std::string &name, int index);
    // Reads the stream to its end, in blocks of 4096 bytes, then parses.
    ProgramSyntax::Module *parse(IO::Base &in, const std::string &name, int index);

protected:
    // Prepares a parse of the source text: rewrites the stage markers and
    // makes the empty module. parse_source is this and the declaration loop.
    void begin_source();
    void parse_source();

    // Token access.
    // Looks at most max_lookahead tokens ahead. The returned texts stay
    // valid until the next token access.
    static constexpr unsigned max_lookahead = 3;
    const std::string &peek_token(unsigned index = 0);
    const std::string &parse_token();
    void expect(std::string_view token);
    bool check(std::string_view token);
    const std::string &expect_type();
    const std::string &expect_identifier();
    // An identifier that names something the emitted GLSL declares: none
    // of the language's keywords or words reserved for later versions,
    // which the driver would refuse long after this program was accepted.
    const std::string &expect_name();

    std::string format_parse_error(const std::string &message) const;
    std::string format_syntax_error(const std::string &expected) const;
    [[noreturn]] void parse_error(const std::string &message) const;
    [[noreturn]] void syntax_error(const std::string &expected) const;

    // Word classes; each compares the whole token.
    static bool is_interface_qualifier(std::string_view token);
    static bool is_sampling_qualifier(std::string_view token);
    static bool is_interpolation_qualifier(std::string_view token);
    static bool is_precision_qualifier(std::string_view token);
    static bool is_qualifier(std::string_view token);
    static bool is_builtin_type(std::string_view token);
    static bool is_identifier(std::string_view token);
    static bool is_reserved_word(std::string_view token);
    bool is_type(std::string_view token) const;

    // The grammar.
    ProgramSyntax::NodePtr<ProgramSyntax::Statement> parse_global_declaration();
    ProgramSyntax::NodePtr<ProgramSyntax::Statement> parse_statement();
    // limit 0: no limit; otherwise the expression ends before an operator
    // whose precedence is at least limit.
    ProgramSyntax::NodePtr<ProgramSyntax::Expression> parse_expression(unsigned limit = 0);
    void parse_block(ProgramSyntax::Block &block, bool require_braces);
    ProgramSyntax::NodePtr<ProgramSyntax::Import> parse_import();
    ProgramSyntax::NodePtr<ProgramSyntax::Precision> parse_precision();
    ProgramSyntax::NodePtr<ProgramSyntax::Layout> parse_layout();
    ProgramSyntax::NodePtr<ProgramSyntax::StructDeclaration> parse_struct_declaration();
    ProgramSyntax::NodePtr<ProgramSyntax::InterfaceBlock> parse_interface_block();
    ProgramSyntax::NodePtr<ProgramSyntax::VariableDeclaration> parse_variable_declaration();
    ProgramSyntax::NodePtr<ProgramSyntax::FunctionDeclaration> parse_function_declaration();
    ProgramSyntax::NodePtr<ProgramSyntax::Conditional> parse_conditional();
    ProgramSyntax::NodePtr<ProgramSyntax::Iteration> parse_for();
    ProgramSyntax::NodePtr<ProgramSyntax::Iteration> parse_while();
    ProgramSyntax::NodePtr<ProgramSyntax::Passthrough> parse_passthrough();
    ProgramSyntax::NodePtr<ProgramSyntax::Return> parse_return();
    ProgramSyntax::NodePtr<ProgramSyntax::FunctionCall>
    parse_function_call(const ProgramSyntax::VariableReference &function);
    ProgramSyntax::NodePtr<ProgramSyntax::BinaryExpression>
    parse_binary(ProgramSyntax::NodePtr<ProgramSyntax::Expression> &left, const Operator &oper);

    std::string source;
    std::string source_name;
    int source_index = 0;
    int current_line = 1;

private:
    // One level deeper in the tree for its lifetime; throws past max_depth.
    class Nesting;

    // The tokenizer.
    void skip_comment_and_whitespace();
    // Each reads into token, whose storage is reused.
    void read_token(std::string &token);
    void read_identifier(std::string &token);
    void read_number(std::string &token);
    void read_operator(std::string &token);

    // Directives.
    void preprocess();
    void parse_pragma();
    void parse_dialect_pragma();
    void parse_stage_pragma();
    void parse_version();

    // "(" condition ")" and a body without required braces: "if", "while".
    void parse_condition_and_body(ProgramSyntax::NodePtr<ProgramSyntax::Expression> &condition,
                                  ProgramSyntax::Block &body);

    template<class T>
    ProgramSyntax::NodePtr<T> make_statement() const;
    // Checks that a subtree height more levels below the current depth
    // stays within max_depth.
    void check_depth(unsigned height) const;

    std::size_t pos = 0;
    // Moved to the end of the line while a directive is read.
    std::size_t end = 0;
    // A '#' read while set begins a directive.
    bool at_line_start = true;
    // Set only while a global declaration's first token is looked at.
    bool allow_stage_change = false;
    std::string last_token;
    // Tokens read but not yet parsed, a ring from first; a fixed ring
    // keeps a parser from allocating before it reads anything.
    struct Lookahead {
        std::array<std::string, max_lookahead> tokens;
        unsigned first = 0;
        unsigned count = 0;
    };
    Lookahead lookahead;
    std::unique_ptr<ProgramSyntax::Module> module;
    ProgramSyntax::Stage *cur_stage = nullptr;
    // Struct types declared by this text so far.
    std::set<std::string, std::less<>> declared_types;
    // Nodes above the one being parsed, and the height of the expression
    // parse_expression returned last.
    unsigned depth = 0;
    unsigned expression_height = 0;
};

} // namespace Orv::GL
