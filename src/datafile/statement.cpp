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
    switch (token.type) {
    case Token::INTEGER: {
        // The lexical readers' own parsers, without a converter's copy of
        // the text.
        static const Fmt detect_base = [] {
            Fmt fmt;
            fmt.base = 0;
            return fmt;
        }();
        args.emplace_back('i', parse_integer<long long>(token.str, detect_base));
        break;
    }
    case Token::REAL:
        args.emplace_back('f', parse_float<double>(token.str));
        break;
    case Token::STRING:
        args.emplace_back('s', token.str);
        break;
    case Token::IDENTIFIER:
        if (token.str == "true" || token.str == "false")
            args.emplace_back('b', token.str == "true");
        else
            args.emplace_back('e', Symbol(token.str));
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
