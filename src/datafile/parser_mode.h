#pragma once

#include "core/noncopyable.h"
#include "datafile/statement.h"
#include "datafile/statement_key.h"

#include <string>

namespace Orv::DataFile {

class Input;
class Loader;
class LoaderAction;

// One form of the data language (text, binary, JSON) read from the
// parser's input. A mode sees the parser's current source name by
// reference, so a rename reaches statements it reads afterwards.
class ParserMode: NonCopyable {
public:
    // Blocks nest at most this deep in every form, so that crafted input
    // cannot exhaust the stack; deeper ones throw nesting_error.
    static constexpr unsigned max_depth = 1000;

    virtual ~ParserMode();

    // The next statement, or the empty (not valid) one at the end of the
    // input.
    virtual Statement parse() = 0;
    // Control statements of this form; the default ignores them.
    virtual void process_control_statement(const Statement &st);
    // The key of the next statement at a nesting level, without reading its
    // arguments; null when the form cannot look ahead (the default) or at
    // the end of the level or the input. Valid until the next call on the
    // mode.
    virtual const StatementKey *peek(unsigned level);
    // Reads the arguments of the statement found by peek straight into the
    // action; false when the form cannot (the default) or nothing is left.
    virtual bool parse_and_load(unsigned level, Loader &loader, const LoaderAction &action);

    // Streaming: whether the form reads statements head by head (the
    // default cannot). parse_head reads the next statement at a nesting
    // level without its block into st, reusing st's storage; a block it
    // opens becomes the next level. A call at a shallower level first reads
    // and drops what is left of the deeper ones. False at the end of the
    // level or the input. skip_level reads and drops what is left of a
    // level, returning how many statements it held.
    virtual bool streams() const;
    virtual bool parse_head(unsigned level, Statement &st);
    virtual unsigned skip_level(unsigned level);

protected:
    ParserMode(Input &in, const std::string &src): in(in), src(src) {}

    // Throws nesting_error when a block at depth (1 for the blocks of
    // top-level statements) nests too deep.
    static void check_depth(unsigned depth);

    Input &in;
    const std::string &src;
};

} // namespace Orv::DataFile
