/*
 * Builds the message texts of the data-file exceptions from their parts, so each constructor sets
 * its whole text once and what() returns it unchanged. located adds the place in front of a
 * message, and token_message turns an empty token into "at end of input".
 */
#include "datafile/data_errors.h"

#include "core/type_name.h"
#include "strings/format.h"

namespace Orv::DataFile {

namespace {

std::string located(const std::string &source, int line, const std::string &message)
{
    // A line of 0 means no line is known, as in binary data: "a.txt: bad" instead of "a.txt:12:
    // bad".
    if (line == 0)
        return format("%s: %s", source, message);
    return format("%s:%d: %s", source, line, message);
}

std::string token_message(const char *form, const std::string &token)
{
    // An empty token means the tokenizer or grammar ran out of input before the bad spot.
    if (token.empty())
        return "at end of input";
    return format(form, token);
}

} // namespace

data_error::data_error(const std::string &source, int line, const std::string &message)
    : std::runtime_error(located(source, line, message)), source(source), line(line)
{
}

// Delegates so that a wrapped exception gets the same place prefix; type_name gives the demangled
// class in front of its text.
data_error::data_error(const std::string &source, int line, const std::exception &error)
    : data_error(source, line, format("%s (%s)", Debug::type_name(typeid(error)), error.what()))
{
}

// key_error keeps the bare name, while the text shows it quoted the way key_error_message shows a
// string key.
missing_item::missing_item(const std::string &where, const std::string &name)
    : key_error(name), text(format("%s: no item %s", where, key_error_message(typeid(std::string), name)))
{
}

undefined_id::undefined_id(const char *kind, int id)
    : key_error(id), text(format("no %s defined with id %d", kind, id))
{
}

// A separate unsigned overload prints with %u, so a large id never shows as negative.
undefined_id::undefined_id(const char *kind, unsigned id)
    : key_error(id), text(format("no %s defined with id %u", kind, id))
{
}

parse_error::parse_error(const std::string &token)
    : std::runtime_error(token_message("after '%s'", token))
{
}

syntax_error::syntax_error(const std::string &token)
    : std::runtime_error(token_message("at '%s'", token))
{
}

invalid_signature::invalid_signature(const std::string &keyword, const std::string &signature)
    : std::runtime_error(format("%s %s", keyword, signature))
{
}

no_collection::no_collection(const std::type_info &type): std::runtime_error(Debug::type_name(type)) {}

} // namespace Orv::DataFile
