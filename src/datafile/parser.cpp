/*
 * Reads statements through the current form's reader in mode, picked from the first byte at
 * construction. parse, peek and parse_head catch keywords starting "__" and pass them to
 * process_control_statement, which may swap mode, start decompression, rename src or end the input
 * by clearing is_good. guarded clears is_good on any exception, so after an error or "__end" each
 * guarded call throws std::logic_error before reading.
 */
#include "datafile/parser.h"

#include "datafile/binary_parser.h"
#include "datafile/data_errors.h"
#include "datafile/json_parser.h"
#include "datafile/text_parser.h"
#include "platform/memory.h"
#include "strings/format.h"

#include <stdexcept>

namespace Orv::DataFile {

Parser::Parser(IO::Base &stream, const std::string &source)
    : in(stream), main_src(source), src(source)
{
    Platform::recycle_small_blocks();
    // '[' and '{' differ in bit 5 only.
    if ((in.peek() & 0xDF) == '[')
        mode = std::make_unique<JsonParser>(in, src);
    else
        mode = std::make_unique<TextParser>(in, src);
}

Parser::~Parser() = default;

template<class F>
auto Parser::guarded(F read)
{
    if (!is_good)
        throw std::logic_error("Parser::parse() !good");
    try {
        return at_place(src, in, read);
    } catch (...) {
        is_good = false;
        throw;
    }
}

Statement Parser::parse(bool raw)
{
    for (;;) {
        // Control statements are processed inside the guarded read, so their errors also leave the
        // parser not good.
        Statement st = guarded([this] {
            Statement read = mode->parse();
            if (read.keyword.starts_with("__")) {
                read.control = true;
                process_control_statement(read);
            }
            return read;
        });
        if (raw || !st.control) {
            in.sync();
            return st;
        }
        // Only "__end" clears is_good without throwing; the empty statement is returned then
        // instead of looping into the logic_error.
        if (!is_good)
            return Statement();
    }
}

const StatementKey *Parser::peek(unsigned level)
{
    while (is_good) {
        const StatementKey *key = mode->peek(level);
        if (!key || !key->keyword.starts_with("__"))
            return key;
        at_place(src, in, [&] {
            Statement st = mode->parse();
            st.control = true;
            process_control_statement(st);
        });
    }
    return nullptr;
}

bool Parser::parse_and_load(unsigned level, Loader &loader, const LoaderAction &action)
{
    // After an "__end" met on the way nothing more is read.
    if (!peek(level))
        return false;
    const bool loaded = mode->parse_and_load(level, loader, action);
    in.sync();
    return loaded;
}

bool Parser::parse_head(unsigned level, Statement &st)
{
    const bool read = guarded([&] {
        if (!mode->parse_head(level, st))
            return false;
        // Only at top level; inside a block a "__" keyword is an ordinary statement.
        if (level == 0 && st.keyword.starts_with("__")) {
            st.control = true;
            // Before a switch of form replaces the reader of its block.
            mode->skip_level(1);
            process_control_statement(st);
        }
        return true;
    });
    // As after each whole statement of parse.
    if (level == 0)
        in.sync();
    return read;
}

unsigned Parser::skip_level(unsigned level)
{
    return guarded([&] { return mode->skip_level(level); });
}

void Parser::process_control_statement(const Statement &st)
{
    if (st.keyword == "__bin") {
        mode = std::make_unique<BinaryParser>(in, src);
        // Line breaks after "__bin" are dropped so the binary reader starts at its first byte.
        while (in.peek() == '\n')
            in.get();
    } else if (st.keyword == "__text") {
        mode = std::make_unique<TextParser>(in, src);
    } else if (st.keyword == "__z") {
        in.start_decompression();
    } else if (st.keyword == "__src") {
        // Without an argument: type_mismatch as for one that is no string.
        const std::string name = st.args.empty() ? Value().get<std::string>()
                                                 : st.args[0].get<std::string>();
        // Built from main_src each time: with main "a.ovp", "x" gives "a.ovp[x]", and a later "y"
        // gives "a.ovp[y]", not nested.
        src = name.empty() ? main_src : format("%s[%s]", main_src, name);
    } else if (st.keyword == "__end") {
        is_good = false;
    } else {
        // Other control keywords go to the current form, which by default ignores them.
        mode->process_control_statement(st);
    }
}

} // namespace Orv::DataFile
