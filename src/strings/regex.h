#pragma once
// The engine's own regular expressions over bytes, compiled once into byte
// code that match runs.
//
// Syntax: alternatives «a|b» (empty ones allowed), capturing groups «( )»
// numbered by their opening parenthesis, bracket sets «[a-z_]» and «[^...]»
// (a ']' first in the set and a '-' first or last are literal; nothing else
// is special inside), «.» any byte, «^» and «$» the start and the end of the
// subject (ordinary atoms, allowed anywhere), «\x» the byte x itself, and the
// bounds «*», «+», «?», «{m}», «{m,}», «{m,n}» (empty numbers read as 0, a
// bound of 65535 means unlimited). There are no class escapes, flags, lazy
// bounds or back references.
//
// match finds the leftmost match and, from there, the longest one; among
// equally long ones the groups are ranked in number order, each by taking
// part, then the earlier start, then the later end. A group inside a
// repetition reports its first completed pass. An empty subject never
// matches, and no match is tried from the end of the subject. All start
// offsets are run in one pass over the subject, so for a given pattern the
// cost grows linearly with the subject. Small patterns in which a start
// never has two ways on (most in practice) run start by start instead, a
// table lookup per byte, as long as the bytes of failed starts stay within
// a budget that keeps the cost linear.
//
// A Regex is a plain value; construction is its only work (keep one for a
// constant pattern): it compiles the pattern into code and decodes that
// once more for the matcher. Matching only reads it, so one Regex can be
// matched from several threads at once. Code and group count may be
// replaced; matching then decodes them at every call. Each thread keeps the
// storage of the last result it dropped for its next one.

#include "strings/bad_regex.h"
#include "strings/regmatch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace Orv {

class Regex {
public:
    // Byte code: an opcode, then its operands; 16-bit operands are
    // little-endian, jump offsets count from the end of the jump.
    enum Opcode: unsigned char {
        JUMP = 1,    // int16 offset
        ND_JUMP,     // int16 offset: go on here and, forked, at the target
        GROUP_BEGIN, // uint16 group
        GROUP_END,   // uint16 group
        NEGATE,      // inverts the next test
        MATCH_BEGIN,
        MATCH_END,
        MATCH_CHAR,  // byte
        MATCH_RANGE, // low byte, high byte
        MATCH_MASK,  // 32 bytes: bit (v & 7) of byte v >> 3 holds byte v
        MATCH_ANY,
    };

    // Throws bad_regex for a malformed pattern, for one whose code would
    // need a jump or a group number beyond 16 bits, and "pattern too large"
    // for a sequence of more than 1 MiB of code (bounds nest and multiply).
    explicit Regex(const std::string &pattern);

    // Empty when nothing matches. Throws std::logic_error "invalid
    // instruction in regex bytecode" for code the compiler cannot produce.
    RegMatch match(const std::string &subject) const;

    // One line per instruction: position, bytes and mnemonic.
    std::string disassemble() const;

    std::string code;
    std::int32_t n_groups = 0; // including group 0, the whole match

private:
    class Matcher;
    class TableMatcher;
    struct Program;
    using Cursor = std::string::const_iterator;

    // Each takes the pattern and a cursor into it, which it advances, and
    // returns the code it generated; depth counts the groups open around
    // the cursor.
    static std::string compile(const std::string &pattern, Cursor &cur, std::int32_t &groups,
                               bool branch, unsigned depth);
    static std::string parse_atom(const std::string &pattern, Cursor &cur, std::int32_t &groups,
                                  unsigned depth);
    static std::string parse_brackets(const std::string &pattern, Cursor &cur);
    // Fills min and max (both 1 on entry) when a bound follows.
    static bool parse_repeat(const std::string &pattern, Cursor &cur, unsigned &min,
                             unsigned &max);

    static std::string disassemble_instruction(const std::string &code, std::size_t &pos);

    RegMatch match_redecoded(const std::string &subject) const;
    static RegMatch match_decoded(const Program &decoded, const std::string &subject);
    static RegMatch match_all(const Program &decoded, const std::string &subject, std::size_t from,
                              std::size_t count);

    // Bytes of an instruction with its operands; 0 for an invalid opcode.
    static std::size_t instruction_size(unsigned op)
    {
        static constexpr unsigned char sizes[] = {0, 3, 3, 3, 3, 1, 1, 1, 2, 3, 33, 1};
        return op < sizeof sizes ? sizes[op] : 0;
    }

    // The code decoded for matching, made with it and shared by copies.
    std::shared_ptr<const Program> program;
};

} // namespace Orv
