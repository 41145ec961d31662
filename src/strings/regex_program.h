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
//
// Small code in which a start never has two ways on (see OnePass) also gets
// a table that runs a start as one thread, a lookup per byte.

#include "strings/regex.h"

#include <cstddef>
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
    // The bytes at which a start inside the subject may take part.
    ByteSet starts_inside;
    std::uint8_t start_flags[256] = {}; // the same, a flag per byte value
    bool anchored = false; // none may

    // Whether a start at an offset before the end of the text may take
    // part: it passes the tests the code makes before it can branch, and
    // inside the text it can go on at its byte.
    bool may_start_at(const unsigned char *text, std::size_t size, std::size_t start) const
    {
        if (size - start < lead.size())
            return false;
        for (std::size_t i = 0; i < lead.size(); ++i)
            if (!sets[lead[i]].has(text[start + i]))
                return false;
        return start == 0 || start_flags[text[start]];
    }

    // The first offset from from on where a start may take part, or the
    // size.
    std::size_t next_start(const unsigned char *text, std::size_t size, std::size_t from) const;

    // For code where, whatever the subject, a start has at every step at
    // most one test that takes the byte, reached by one path, and at most
    // one path to the end of the pattern: the state of such a start is one
    // code position and one record list, so it runs as a table lookup per
    // byte plus the group writes on the way. Its best match is the best of
    // those it passes, as among threads of several paths.
    struct OnePass {
        static constexpr std::uint32_t NONE = ~std::uint32_t(0);
        static constexpr std::int32_t MAX_GROUPS = 16; // more make each match a long copy
        // A step: 0 when the byte kills the thread, else the place of the
        // next state's row in steps, shifted by FLAGS, and these flags;
        // from bit KEEPS on, the number of the next state's keep flags.
        static constexpr std::uint32_t WRITES = 1;  // group writes come before the byte
        static constexpr std::uint32_t MATCHES = 2; // the next state matches inside
        static constexpr std::uint32_t STAYS = 4;   // the next state keeps some bytes
        static constexpr std::uint32_t FLAGS = 3;
        static constexpr std::uint32_t KEEPS = 24;  // rows fit below (states times classes)
        static std::uint32_t row_of(std::uint32_t step) { return (step & ((1u << KEEPS) - 1)) >> FLAGS; }

        // A state is the code position of a thread inside the subject; the
        // first two are the starts at offset 0 and later. Per state its
        // match and end are the writes of its path to the end of the
        // pattern inside the subject and at its end, as a step's writes
        // are kept, or NONE.
        //
        // A state that some bytes lead back to itself without writes keeps
        // those bytes; they are run through as a set, without steps.
        struct State {
            std::uint32_t match = NONE;
            std::uint32_t end = NONE;
            ByteSet keeps;
            std::uint32_t keep_flags = 0; // the number of its flags in keep_flags
        };
        struct Move {
            std::uint32_t state;
            std::uint32_t writes;
        };

        bool usable = false;
        std::uint32_t classes = 0;       // of bytes no test tells apart
        std::uint32_t row_shift = 0;     // rows are 1 << row_shift steps long
        std::uint8_t byte_class[256] = {};
        std::vector<State> states;
        // The kept bytes once more, 256 flags (one per byte value) per
        // keeping state, for the run through them.
        std::vector<std::uint8_t> keep_flags;
        // Per state, a row with a step per class, and beside it the writes
        // of the steps that have some: up to two untested writes as two
        // record words (SPARE for none) in the low and high 16 bits, or
        // else a list of writes marked LISTED.
        std::vector<std::uint32_t> steps;
        std::vector<std::uint32_t> step_writes;
        static constexpr std::uint32_t SPARE = 2 * MAX_GROUPS; // a word past the records
        static constexpr std::uint32_t LISTED = 1u << 31;
        // Lists of group writes, each a count, TESTED when some write is
        // made only to a group not yet ended, then the writes: per write
        // the record word (the group times 2, plus 1 for its end) times 2,
        // plus 1 when tested. Writes to groups surely ended are left out.
        // The first list is empty.
        static constexpr std::uint32_t TESTED = 1u << 31;
        std::vector<std::uint32_t> writes;
        // Group 0 begins only at the start, so of the matches a start
        // passes the last is the best.
        bool latest_wins = false;
    };
    OnePass one_pass;

private:
    void build_one_pass();

    // The set a byte test at pc accepts and its size; false when there is
    // no complete test there.
    static bool decode_test(const std::string &code, std::size_t pc, ByteSet &set,
                            std::size_t &length);
};

} // namespace Orv
