#include "datafile/statement.h"

#include "strings/format.h"
#include "strings/number_parse.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace Orv::DataFile {

namespace {

// The number reader's result for the usual short decimal, without its long
// double steps. Its result is a long double walk of one rounding per power
// of ten (at most 8 here, each off by at most 2^-64 of the value), rounded
// to double; when the exact value lies clearly nearer one double than any
// rounding boundary, that double is the walk's result too, and one correctly
// rounded division finds it. False, leaving the rest to the reader, for
// anything else: an exponent, more than 15 digits (beyond 2^53) or more
// than 8 after the point, a value near a boundary, any other text.
bool read_short_real(std::string_view text, double &result)
{
    static_assert(std::numeric_limits<long double>::digits >= 64 && std::numeric_limits<double>::digits == 53,
                  "the bound assumes a 64-bit long double mantissa");
    static constexpr double powers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const char *p = text.data();
    const char *const end = p + text.size();
    if (p == end)
        return false;
    const bool negative = *p == '-';
    p += negative || *p == '+';
    std::uint64_t digits = 0;
    unsigned count = 0;
    const char *point = nullptr;
    for (; p != end; ++p) {
        const unsigned d = static_cast<unsigned>(static_cast<unsigned char>(*p)) - '0';
        if (d < 10) {
            digits = digits * 10 + d;
            ++count;
        } else if (*p == '.' && !point) {
            point = p;
        } else {
            return false;
        }
    }
    const unsigned fraction = point ? static_cast<unsigned>(end - point - 1) : 0;
    if (count == 0 || count > 15 || fraction > 8)
        return false;
    const auto d = static_cast<double>(digits);
    double q = d;
    if (fraction > 0 && digits != 0) {
        const double power = powers[fraction];
        q = d / power;
        // q * power - d is exact: the remainder of a correctly rounded
        // quotient.
        const double remainder = std::fma(q, power, -d);
        // The gap to the next double below, never wider than the one above:
        // both boundaries lie at least half of it from q.
        const double gap = q - std::bit_cast<double>(std::bit_cast<std::uint64_t>(q) - 1);
        if (!(std::fabs(remainder) < power * gap * 0.49))
            return false;
    }
    result = negative ? -q : q;
    return true;
}

} // namespace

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
    case Token::REAL: {
        double value;
        if (!read_short_real(text, value))
            value = parse_float<double>(text);
        args.emplace_back('f', value);
        break;
    }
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
