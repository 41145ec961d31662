#pragma once
// The byte code of a Regex decoded for the matcher, once per pattern.
//
// One operation per code position, read as if an instruction started there
// (a jump may lead anywhere), with its successors resolved and its operands
// checked: what the compiler cannot produce (an unknown or cut off
// instruction, a jump out of the code, a group beyond the count) becomes an
// operation that throws when a thread reaches it. Byte tests are sets of
// byte values, a NEGATE in front folded in.
//
// It knows the tests every start makes first, so that starts are looked
// for quickly. Per position it also knows what a thread starting there can still do at
// a byte inside the subject, where neither «^» nor «$» holds: the bytes that
// some test it reaches without consuming accepts, and whether it reaches the
// end of the pattern without consuming. The matcher drops threads that can
// do neither, and skips start offsets the same way.

#include "strings/regex.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orv {

struct Regex::Program {
    struct ByteSet {
        std::uint64_t bits[4] = {};

        static ByteSet all()
        {
            ByteSet s;
            for (std::uint64_t &w: s.bits)
                w = ~std::uint64_t(0);
            return s;
        }

        bool has(unsigned v) const { return (bits[v >> 6] >> (v & 63)) & 1; }
        void add(unsigned v) { bits[v >> 6] |= std::uint64_t(1) << (v & 63); }
        void add(const ByteSet &other)
        {
            for (int i = 0; i < 4; ++i)
                bits[i] |= other.bits[i];
        }

        void keep(const ByteSet &other)
        {
            for (int i = 0; i < 4; ++i)
                bits[i] &= other.bits[i];
        }

        ByteSet complement() const
        {
            ByteSet s;
            for (int i = 0; i < 4; ++i)
                s.bits[i] = ~bits[i];
            return s;
        }

        bool operator==(const ByteSet &) const = default;
    };

    enum Kind: std::uint8_t {
        CODE_END, // the thread dies
        GOTO,
        FORK,
        OPEN_GROUP,
        CLOSE_GROUP,
        SET_NEGATE, // a NEGATE not followed by a test
        AT_BEGIN,
        AT_END,
        TEST,
        INVALID,
    };

    struct Op {
        Kind kind = INVALID;
        bool folded = false;      // a test with its NEGATE folded in
        bool loop = false;        // a fork to a test that comes back here
        bool ends_inside = true;  // reaches the end of the pattern without consuming
        std::uint16_t group = 0;
        std::uint32_t next = 0;   // the position after it
        std::uint32_t target = 0; // of a jump; the set of a test
        std::uint32_t inside = 0; // the set of bytes a thread starting here can take
        std::uint32_t meet = 0;   // a jump leads here too: numbered from 1
        // Of a loop: the bytes at which a lone thread here comes back here
        // and what follows the loop takes nothing; of those, the ones at
        // which a new start inside the subject also only arrives here, or
        // dies.
        std::uint32_t passes_by = 0;
        std::uint32_t passes_by_starting = 0;
    };

    Program(const std::string &code, std::int32_t n_groups);

    // What it was made from: a Regex whose fields were changed since
    // decodes them afresh.
    std::string code;
    std::int32_t n_groups;

    std::vector<Op> ops; // per code position, the end included
    std::vector<ByteSet> sets;
    std::uint32_t meetings = 0; // positions where a jump leads too

    // The sets of the tests a start makes, one per step, before the code
    // can branch, match or fail otherwise; the only byte of the first one,
    // or -1.
    std::vector<std::uint32_t> lead;
    int lead_byte = -1;

private:
    // The set a byte test at pc accepts and its size; false when there is
    // no complete test there.
    static bool decode_test(const std::string &code, std::size_t pc, ByteSet &set,
                            std::size_t &length);
};

} // namespace Orv
