#pragma once
// Helpers for the parser's tests: parsing a text as "x.glsl" (source 1),
// the error text of a parse, the parser's tokens one by one, and a compact
// text of an expression tree that shows how it is grouped:
//
//   (+ a b)    binary operator        [= a b]   assignment
//   ([] a i)   subscript              <a>       written parentheses
//   (-pre a)   prefix operator        (++post a) postfix operator
//   (. a m)    member access          f{a, b}   call (T!{...}: constructor)

#include "gl/programs/compiler/parse/program_parser.h"
#include "support/thrown.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace GlslTest {

using namespace Orv::GL::ProgramSyntax;

// A parse of text as the main source "x.glsl". The module lives as long as
// this object.
struct Parsed {
    Orv::GL::ProgramParser parser;
    Module *module;

    explicit Parsed(const std::string &text): module(parser.parse(text, "x.glsl", 1)) {}

    // The statements of the shared stage, or of the stage section given.
    NodeList<Statement> &content(StageType type = SHARED)
    {
        if (type == SHARED)
            return module->shared.content.statements;
        for (Stage &stage: module->stages) {
            if (stage.type == type)
                return stage.content.statements;
        }
        throw std::logic_error("no such stage");
    }

    // The n-th statement of a stage, as the class expected.
    template<class T>
    T &at(std::size_t n, StageType type = SHARED)
    {
        auto it = content(type).begin();
        std::advance(it, n);
        T *node = dynamic_cast<T *>(it->get());
        if (!node)
            throw std::logic_error("unexpected statement class");
        return *node;
    }
};

// The error text of parsing text as "x.glsl", or the marker of no error.
inline std::string parse_error(const std::string &text)
{
    return Orv::Testing::thrown_text<std::runtime_error>([&] {
        Orv::GL::ProgramParser parser;
        parser.parse(text, "x.glsl", 1);
    });
}

struct ErrorCase {
    std::string text;
    std::string error;
};

// Checks the error text of parsing each case's text between before and
// after.
void expect_errors(const std::vector<ErrorCase> &cases, const std::string &before = "",
                   const std::string &after = "");

// Reads the tokens of a text without the grammar.
class TokenProbe: public Orv::GL::ProgramParser {
public:
    explicit TokenProbe(const std::string &text)
    {
        source = text;
        source_name = "x.glsl";
        source_index = 1;
        begin_source();
    }

    using ProgramParser::parse_token;
    using ProgramParser::peek_token;

    // Every token up to the end; with lines, each token's text followed by
    // "@" and the current line after reading it.
    std::vector<std::string> tokens(bool lines = false)
    {
        std::vector<std::string> all;
        for (std::string token = parse_token(); !token.empty(); token = parse_token())
            all.push_back(lines ? token + "@" + std::to_string(current_line) : token);
        return all;
    }
};

std::string show(const Expression &expression);

// The expression of an expression statement or the initializer of a
// variable declaration.
std::string show(const Statement &statement);

} // namespace GlslTest
