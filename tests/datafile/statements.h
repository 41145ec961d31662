#pragma once
// Statements built by hand, as the parsers would build them.

#include "datafile/statement.h"
#include "datafile/symbol.h"
#include "datafile/value.h"

#include <list>
#include <string>
#include <vector>

namespace DataFileTest {

inline Orv::DataFile::Value arg(long long v)
{
    return {'i', v};
}

inline Orv::DataFile::Value arg(int v)
{
    return {'i', static_cast<long long>(v)};
}

inline Orv::DataFile::Value arg(double v)
{
    return {'f', v};
}

inline Orv::DataFile::Value arg(bool v)
{
    return {'b', v};
}

inline Orv::DataFile::Value arg(const char *v)
{
    return {'s', std::string(v)};
}

inline Orv::DataFile::Value word(const char *v)
{
    return {'e', Orv::DataFile::Symbol(v)};
}

inline Orv::DataFile::Statement statement(const std::string &keyword, std::vector<Orv::DataFile::Value> args = {},
                                          int line = 1, std::list<Orv::DataFile::Statement> sub = {},
                                          const std::string &source = "src")
{
    Orv::DataFile::Statement st(keyword);
    st.args = std::move(args);
    st.line = line;
    st.source = source;
    st.sub = std::move(sub);
    return st;
}

// A block holding the statements, as a whole input is handed to
// Loader::load(const Statement &).
inline Orv::DataFile::Statement block(std::list<Orv::DataFile::Statement> sub)
{
    return statement("block", {}, 1, std::move(sub));
}

} // namespace DataFileTest
