#include "datafile/statement.h"

#include "strings/format.h"
#include "strings/lexical.h"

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
        Fmt detect_base;
        detect_base.base = 0;
        args.emplace_back('i', lexical_cast<long long>(token.str, detect_base));
        break;
    }
    case Token::REAL:
        args.emplace_back('f', lexical_cast<double>(token.str));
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
