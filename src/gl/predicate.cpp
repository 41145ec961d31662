/*
 * Converts Predicate values to and from their text through one table that both directions share,
 * handed to the generic token helpers.
 */
#include "gl/predicate.h"

#include "gl/tokens.h"

namespace Orv::GL {

namespace {

const Token predicate_tokens[] = {
    {"NEVER", NEVER},
    {"LESS", LESS},
    {"EQUAL", EQUAL},
    {"LEQUAL", LEQUAL},
    {"GREATER", GREATER},
    {"NOTEQUAL", NOTEQUAL},
    {"GEQUAL", GEQUAL},
    {"ALWAYS", ALWAYS},
};

} // namespace

void operator<<(LexicalConverter &c, Predicate predicate)
{
    write_token(c, predicate, predicate_tokens, "Predicate");
}

void operator>>(const LexicalConverter &c, Predicate &predicate)
{
    // read_token gives back the table's stored value, which is cast back to the enum.
    predicate = static_cast<Predicate>(read_token(c, predicate_tokens, "Predicate"));
}

} // namespace Orv::GL
