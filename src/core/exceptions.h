#pragma once
// The engine's general exception classes. Each is thrown by value and caught
// by const reference; its text is the whole message. format_error,
// lexical_error and format_mismatch come from the strings module and are
// made available here too.

#include "strings/fmt.h"
#include "strings/lexical.h"

#include <concepts>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Orv {

// A command-line error or the help request: the message, and the help text
// to show after it.
class usage_error: public std::runtime_error {
public:
    usage_error(const std::string &message, const std::string &help);

    const char *help() const noexcept { return help_text.c_str(); }

private:
    std::string help_text;
};

// A failed operating-system call: "name: system message". The system's
// codes are errno values.
class system_error: public std::runtime_error {
public:
    // The code of a system_error made from a ready text.
    static constexpr std::int32_t no_code = std::numeric_limits<std::int32_t>::min();

    // code -1 describes the calling thread's last error; code keeps -1.
    explicit system_error(const std::string &name, int code = -1);
    // No system code is known: code is no_code.
    system_error(const std::string &name, const std::string &error_text);

    // The system's message for code (-1: the calling thread's last error),
    // or the code in lowercase hexadecimal when the system has none.
    static std::string get_message(int code);

    std::int32_t code;
};

// A value of another type than the one asked for:
// "expected: <type>\nactual: <type>" with demangled names.
class type_mismatch: public std::runtime_error {
public:
    type_mismatch(const std::type_info &expected, const std::type_info &actual);
};

// The text of a key_error for a key of the given type already turned into
// text: a std::string key C-escaped in double quotes, any other as
// "type(text)".
std::string key_error_message(const std::type_info &type, const std::string &key_text);

// A missing key in a lookup or a present one in a unique insert. The text
// shows the key; a key with no text conversion shows
// "<cannot display value>" in its place.
class key_error: public std::runtime_error {
public:
    template<class T>
        requires(!std::derived_from<T, key_error>)
    explicit key_error(const T &key)
        : std::runtime_error(key_error_message(typeid(T), key_text(key)))
    {
    }

private:
    template<class T>
    static std::string key_text(const T &key)
    {
        if constexpr (LexicallyWritable<T>) {
            try {
                return lexical_cast(key);
            } catch (const lexical_error &) {
            }
        }
        return "<cannot display value>";
    }
};

} // namespace Orv
