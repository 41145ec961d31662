#pragma once
// Reading statements from texts in memory, and statements as one line of
// text, for the parser tests.

#include "support/thrown.h"
#include "datafile/parser.h"
#include "io/memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace DataFileTest {

// keyword, ":signature" when there are arguments, the arguments (strings
// quoted, reals as printed by a stream) and the nested statements in
// braces: «file:s "m" {slice:ii 1 2; end}». Source and line are left out.
inline std::string dump(const Orv::DataFile::Statement &st)
{
    std::ostringstream out;
    out << st.keyword;
    if (!st.args.empty())
        out << ':' << st.get_signature();
    for (const Orv::DataFile::Value &arg: st.args) {
        out << ' ';
        switch (arg.type) {
        case 'i':
            out << arg.get<long long>();
            break;
        case 'f':
            out << arg.get<double>();
            break;
        case 's':
            out << '"' << arg.get<std::string>() << '"';
            break;
        case 'b':
            out << (arg.get<bool>() ? "true" : "false");
            break;
        case 'e':
            out << arg.get<Orv::DataFile::Symbol>().name;
            break;
        }
    }
    if (!st.sub.empty()) {
        out << " {";
        const char *separator = "";
        for (const Orv::DataFile::Statement &sub: st.sub) {
            out << separator << dump(sub);
            separator = "; ";
        }
        out << '}';
    }
    return out.str();
}

// The statements parse returns until the empty one.
inline std::vector<Orv::DataFile::Statement> parse_all(Orv::DataFile::Parser &parser)
{
    std::vector<Orv::DataFile::Statement> all;
    for (;;) {
        Orv::DataFile::Statement st = parser.parse();
        if (!st.valid)
            return all;
        all.push_back(std::move(st));
    }
}

// The dumps of every statement of data, one per line, followed by
// "error: <text>" when parsing fails.
inline std::string parse_dump(const std::string &data, const std::string &source = "t")
{
    Orv::IO::Memory stream(data.data(), static_cast<unsigned>(data.size()));
    Orv::DataFile::Parser parser(stream, source);
    std::string result;
    try {
        for (;;) {
            const Orv::DataFile::Statement st = parser.parse();
            if (!st.valid)
                return result;
            result += dump(st) + "\n";
        }
    } catch (const std::exception &e) {
        return result + "error: " + e.what();
    }
}

// One input and what parse_dump makes of it.
struct DumpCase {
    const char *input;
    const char *result;
};

template<std::size_t N>
void check_dumps(const DumpCase (&cases)[N])
{
    for (const DumpCase &c: cases)
        EXPECT_EQ(parse_dump(c.input), c.result) << c.input;
}

// A text and a memory stream over it.
struct Source {
    explicit Source(const std::string &text): text(text) {}
    std::string text;
    Orv::IO::Memory stream{text.data(), static_cast<unsigned>(text.size())};
};

template<class F>
std::string error_text(F f)
{
    return Orv::Testing::thrown_text<std::exception>(f);
}

} // namespace DataFileTest
