/*
 * Builds the message texts of the engine's exceptions from system error texts of the platform
 * layer and demangled type names.
 */
#include "core/exceptions.h"

#include "core/type_name.h"
#include "platform/error_text.h"
#include "strings/format.h"
#include "strings/string_utils.h"

namespace Orv {

using Debug::type_name;

usage_error::usage_error(const std::string &message, const std::string &help)
    : std::runtime_error(message), help_text(help)
{
}

system_error::system_error(const std::string &name, int code)
    : std::runtime_error(format("%s: %s", name, get_message(code))), code(code)
{
}

system_error::system_error(const std::string &name, const std::string &error_text)
    : std::runtime_error(format("%s: %s", name, error_text)), code(no_code)
{
}

std::string system_error::get_message(int code)
{
    // Only this local copy is replaced, so the message names the actual last error while the
    // exception's stored code stays -1.
    if (code == -1)
        code = Platform::last_error();
    std::string text;
    if (Platform::error_text(code, text))
        return text;
    // A code with no system text, e.g. 255, reads "ff".
    return format("%x", code);
}

type_mismatch::type_mismatch(const std::type_info &expected, const std::type_info &actual)
    : std::runtime_error(format("expected: %s\nactual: %s", type_name(expected), type_name(actual)))
{
}

std::string key_error_message(const std::type_info &type, const std::string &key_text)
{
    // Only std::string keys are quoted and escaped; a key of any other type keeps its text as it
    // is, inside the type name's parentheses.
    if (type == typeid(std::string))
        return format("\"%s\"", c_escape(key_text, true));
    return format("%s(%s)", type_name(type), key_text);
}

} // namespace Orv
