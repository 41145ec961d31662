#pragma once
// The exceptions with which the data-file subsystem reports bad data. Each
// keeps its whole text as what().

#include "core/exceptions.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace Orv::DataFile {

// An error at a place in the data: "source:line: message", or
// "source: message" when the line is 0 (binary data has no lines). Parsers
// and loaders wrap every other exception into one, once, so the innermost
// statement that fails names the place.
class data_error: public std::runtime_error {
public:
    data_error(const std::string &source, int line, const std::string &message);
    // The message names the exception's demangled type and its text:
    // "std::invalid_argument (c_unescape)".
    data_error(const std::string &source, int line, const std::exception &error);

    std::string source;
    int line;
};

// An item that none of a collection's sources holds, where they name the
// places they looked in: "<where>: no item "<name>"" (the name as a
// key_error shows it). A key_error, which the lookup's callers expect.
class missing_item: public key_error {
public:
    missing_item(const std::string &where, const std::string &name);

    const char *what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

// An id of the binary form that no definition gave: a key_error for the
// id, whose text says what the id was to name ("no keyword defined with id
// 9", "no string defined with id 5").
class undefined_id: public key_error {
public:
    undefined_id(const char *kind, int id);
    undefined_id(const char *kind, unsigned id);

    const char *what() const noexcept override { return text.c_str(); }

private:
    std::string text;
};

// A character the tokenizer cannot take: "after '<text so far>'", or
// "at end of input" for an empty text.
class parse_error: public std::runtime_error {
public:
    explicit parse_error(const std::string &token);
};

// A token the grammar cannot take: "at '<token>'", or "at end of input" for
// an empty text.
class syntax_error: public std::runtime_error {
public:
    explicit syntax_error(const std::string &token);
};

// A malformed keyword or string definition of the binary form.
class bad_definition: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A look-ahead at a nesting level that is not open.
class nesting_error: public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A keyword no action of the loader is bound to; the text is the keyword.
class unknown_keyword: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arguments that match none of a keyword's actions: "keyword signature".
class invalid_signature: public std::runtime_error {
public:
    invalid_signature(const std::string &keyword, const std::string &signature);
};

// A loader that needs an item collection was built without one; the text is
// the demangled name of the class being loaded.
class no_collection: public std::runtime_error {
public:
    explicit no_collection(const std::type_info &type);
};

// Runs read; any other exception than a data_error leaves it as one at the
// input's line when it fails (binary data reports a line too: the line feeds
// read so far).
template<class Input, class F>
auto at_place(const std::string &source, const Input &in, F read)
{
    try {
        return read();
    } catch (const data_error &) {
        throw;
    } catch (const std::exception &e) {
        throw data_error(source, static_cast<int>(in.get_line()), e);
    }
}

} // namespace Orv::DataFile
