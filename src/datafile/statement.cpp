#include "datafile/statement.h"

#include "strings/format.h"
#include "strings/number_parse.h"

#include <stdexcept>

namespace Orv::DataFile {

Statement::Statement(const std::string &keyword)
    : keyword(keyword), valid(true), control(keyword.starts_with("__"))
{
}

void Statement::append_from_token(const Token &token)
{
    append_from_token(token.type, token.str);
}

void Statement::append_from_token(Token::Type type, std::string_view text)
{
    switch (type) {
    case Token::INTEGER: {
        // The lexical readers' own parsers, without a converter's copy of
        // the text.
        static const Fmt detect_base = [] {
            Fmt fmt;
            fmt.base = 0;
            return fmt;
        }();
        args.emplace_back('i', parse_integer<long long>(text, detect_base));
        break;
    }
    case Token::REAL:
        args.emplace_back('f', parse_float<double>(text));
        break;
    case Token::STRING:
        args.emplace_back('s', std::string(text));
        break;
    case Token::IDENTIFIER:
        if (text == "true" || text == "false")
            args.emplace_back('b', text == "true");
        else
            args.emplace_back('e', Symbol(std::string(text)));
        break;
    default:
        throw std::invalid_argument("Statement::append_from_token");
    }
}

std::string Statement::get_signature() const
{
    std::string signature;
    signature.reserve(args.size());
    for (const Value &arg: args)
        signature += arg.type;
    return signature;
}

std::string Statement::get_location() const
{
    if (line == 0)
        return source;
    return format("%s:%d", source, line);
}

} // namespace Orv::DataFile
