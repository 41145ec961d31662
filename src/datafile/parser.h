#pragma once

#include "core/noncopyable.h"
#include "datafile/input.h"
#include "datafile/parser_mode.h"
#include "datafile/statement.h"
#include "datafile/statement_key.h"

#include <memory>
#include <string>

namespace Orv::IO {
class Base;
} // namespace Orv::IO

namespace Orv::DataFile {

class Loader;
class LoaderAction;

// Reads one byte stream as statements of the data language. The first byte
// chooses the form: '[' or '{' JSON, anything else (an empty stream too)
// text. From then on control statements, keywords starting "__", act in
// whichever form they are written: "__bin" and "__text" switch the form,
// "__z" reads the rest of the stream through zlib, "__src" renames the
// source for statements and messages ("main[name]", or back to the main
// name for an empty text), "__end" ends the input.
//
// Every error met while reading a statement leaves the parser not good and
// comes out as a data_error naming the source and line. The stream belongs
// to the caller and must outlive the parser; the parser reads from it at
// once, on construction.
class Parser: NonCopyable {
public:
    Parser(IO::Base &in, const std::string &source);
    ~Parser();

    // The next statement; the empty one at the end of the input. Control
    // statements are processed and, in raw mode, returned too (marked
    // control), else skipped. std::logic_error "Parser::parse() !good"
    // after "__end" or an error.
    Statement parse(bool raw = false);

    // For the direct load of the binary form: the key of the next statement
    // at a nesting level (control statements met there are processed on the
    // way), or null when the form cannot look ahead, at the end of the
    // level or the input, and when the parser is not good. The key stays
    // valid until the next call on the parser. What the input fails to give
    // comes as a data_error at the source and line; nesting_error "bad
    // level" for a level that is not open.
    const StatementKey *peek(unsigned level);

    // Reads the next statement at the level straight into the action; false
    // when the form cannot or nothing is left. What the input fails to give
    // comes as a data_error at the source and line; the action's own
    // errors are not wrapped.
    bool parse_and_load(unsigned level, Loader &loader, const LoaderAction &action);

    // Streaming, for the forms that allow it (the text form): whether the
    // current form does.
    bool streams() const { return mode->streams(); }
    // The next statement at a nesting level without its block, into st,
    // whose storage is reused; the block becomes the next level, read by
    // the next calls at that level and dropped unread by the first call at
    // a shallower one. False at the end of the level or the input, and
    // when the form cannot stream. At level 0 control statements are
    // processed and given back marked control, as parse(true) gives them;
    // in blocks they are plain statements. Errors as parse gives them.
    bool parse_head(unsigned level, Statement &st);
    // Reads and drops what is left of a level; how many statements it
    // still held.
    unsigned skip_level(unsigned level);

    // The source name statements are given now ("__src" renames it).
    const std::string &get_source() const { return src; }

    bool good() const { return is_good; }
    // Good and more input to come.
    explicit operator bool() const { return is_good && in.has_more(); }

private:
    void process_control_statement(const Statement &st);
    // Runs a read, leaving the parser not good and wrapping errors as parse
    // does.
    template<class F>
    auto guarded(F read);

    Input in;
    std::string main_src;
    std::string src;
    bool is_good = true;
    std::unique_ptr<ParserMode> mode;
};

} // namespace Orv::DataFile
