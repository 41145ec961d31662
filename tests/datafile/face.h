#pragma once
// An enumeration with its own strict reader, as the engine's enumerations
// have, for the tests of symbol arguments.

#include "strings/format.h"
#include "strings/lexical.h"

#include <string>

namespace DataFileTest {

enum class Face { LEFT, RIGHT };

inline void operator>>(const Orv::LexicalConverter &c, Face &v)
{
    const std::string &text = c.get();
    if (text == "LEFT")
        v = Face::LEFT;
    else if (text == "RIGHT")
        v = Face::RIGHT;
    else
        throw Orv::lexical_error(Orv::format("conversion of '%s' to Face", text));
}

} // namespace DataFileTest
