#pragma once

#include "datafile/input.h"
#include "datafile/parser_mode.h"
#include "datafile/statement_info.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::DataFile {

// The machine-written form, entered by "__bin": keywords by id and strings
// by table entry, both defined in the stream ("__kwd" id keyword signature,
// "__str" id text), integers as signed varints (7-bit groups, most
// significant first, the last byte with bit 7 clear), reals in the width
// "__flt" sets (32 bits at first), blocks by count. Statements carry line 0.
//
// Besides whole statements it serves the loaders' direct load: peek names
// the next statement at a nesting level, parse_and_load reads its arguments
// into an ArgumentStore for the action and opens its block as the next
// level.
//
// Lengths and counts come from the stream and are never trusted: input that
// ends inside a statement, string or open block is a parse_error "at end of
// input", and nothing is allocated ahead of the bytes that fill it. A
// definition stays alive while a store laid out by it exists, so that a
// block may redefine its own statement's keyword.
class BinaryParser: public ParserMode {
public:
    BinaryParser(Input &in, const std::string &src);

    Statement parse() override;
    // "__kwd", "__str" and "__flt"; bad_definition with that keyword for an
    // id below 1 (or beyond 32 bits), a signature letter outside "befis",
    // a width outside 8 to 64 bits, or arguments of another signature.
    void process_control_statement(const Statement &st) override;
    // nesting_error "bad level" for a level deeper than the open ones; a
    // shallower level first reads and drops what is left of the deeper ones.
    const StatementKey *peek(unsigned level) override;
    bool parse_and_load(unsigned level, Loader &loader, const LoaderAction &action) override;

    long long parse_int()
    {
        // Ids, counts and small numbers take one byte.
        const char *p = in.window_begin();
        if (p != in.window_end() && !(*p & 0x80)) {
            const int b = *p;
            in.skip(p + 1, b == '\n');
            return b < 0x40 ? b : b - 0x80;
        }
        return parse_long_int();
    }
    bool parse_bool();
    double parse_float();
    // Inline bytes, or the table entry of a negative length (undefined_id for
    // the unsigned id when undefined).
    std::string parse_string();
    // The table entry of an id (undefined_id for the unsigned id).
    std::string parse_symbol();

private:
    using InfoPtr = std::shared_ptr<const StatementInfo>;

    int parse_byte()
    {
        const int b = in.get();
        if (b < 0)
            input_ended();
        return b;
    }
    long long parse_long_int();
    // parse_error "at end of input".
    [[noreturn]] static void input_ended();
    // A varint that must fit in 32 bits: std::out_of_range otherwise.
    int parse_int32();
    // A block's statement count: std::out_of_range when negative. The usual
    // one-byte count is taken straight from the input's window.
    unsigned parse_count()
    {
        const char *p = in.window_begin();
        if (p != in.window_end() && static_cast<unsigned char>(*p) < 0x40) {
            const int b = *p;
            in.skip(p + 1, b == '\n');
            return static_cast<unsigned>(b);
        }
        return parse_long_count();
    }
    unsigned parse_long_count();
    // The definition of the next statement's id (undefined_id for the int id
    // when undefined). At the end of the input: null, or parse_error when
    // a statement is required.
    InfoPtr parse_keyword(bool required);
    // The next whole statement at the innermost level, counted against it.
    Statement parse_next(bool required);
    Statement parse_statement(const StatementInfo &info, unsigned depth);
    void parse_statement(Statement &st, const StatementInfo &info, unsigned depth);
    // parse_keyword(true) without taking a share of the definition: no
    // statement is run while nested ones are read. One-byte ids of indexed
    // definitions are taken straight from the input's window.
    const StatementInfo &keyword_info()
    {
        const char *p = in.window_begin();
        if (p != in.window_end()) {
            const auto b = static_cast<unsigned char>(*p);
            if (b < 0x40 && b < indexed_keywords.size() && indexed_keywords[b]) {
                in.skip(p + 1, b == '\n');
                return **indexed_keywords[b];
            }
        }
        return find_keyword_info();
    }
    const StatementInfo &find_keyword_info();
    // Reads the arguments of a signature in order, handing each to put with
    // its index and letter: bool, long long, double, or std::string (the
    // text of 's' and 'e').
    template<class Put>
    void parse_args(const std::string &signature, Put put);

    // The definition of an id; undefined_id when there is none.
    const InfoPtr &find_keyword(int id) const;
    const std::string &find_string(unsigned id) const;

    std::map<int, InfoPtr> keywords;
    // The entries of the low ids, found without a search.
    static constexpr unsigned max_indexed_id = 1024;
    std::vector<const InfoPtr *> indexed_keywords;
    std::map<unsigned, std::string> strings;
    unsigned float_precision = 32;
    unsigned float_exponent_bits = 8; // of float_precision
    InfoPtr cur_info;
    // Entry k: statements still to come at direct-load level k + 1.
    std::vector<unsigned> sub_remaining;
};

} // namespace Orv::DataFile
