/*
 * Decodes compiled regex byte code into one op per byte position and derives from those ops the
 * start filters a search uses. Byte sets are interned in sets, so equal sets share an index. The
 * constructor decodes every position, marks meeting points and single-test loops, and works out by
 * fixed point what each position can consume first or whether it can end a match. It then fills
 * lead, lead_byte, starts_inside, anchored, start_flags and the per-loop passes_by sets, and calls
 * build_one_pass last. next_start reads those filters to skip to positions worth handing to
 * may_start_at, so it relies on a finished constructor.
 */
#include "strings/regex_program.h"

#include <bit>
#include <cstring>
#include <map>
#include <tuple>

namespace Orv {

bool Regex::Program::decode_test(const std::string &code, std::size_t pc, ByteSet &set,
                                 std::size_t &length)
{
    // Rejects a position past the end, an opcode of size zero and an instruction running past the
    // code; length is already set when the last check fails.
    if (pc >= code.size())
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(code.data()) + pc;
    length = instruction_size(bytes[0]);
    if (length == 0 || code.size() - pc < length)
        return false;
    set = ByteSet();
    switch (bytes[0]) {
    case Regex::MATCH_CHAR:
        set.add(bytes[1]);
        return true;
    case Regex::MATCH_RANGE:
        // An inverted range such as 'z' to 'a' gives an empty set; v is unsigned and wider than a
        // byte, so an upper bound of 255 still ends the loop.
        for (unsigned v = bytes[1]; v <= bytes[2]; ++v)
            set.add(v);
        return true;
    case Regex::MATCH_MASK:
        // Bit (v & 7) of byte v >> 3 holds v: the bytes in order, read as
        // little-endian words.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(set.bits, bytes + 1, sizeof set.bits);
        } else {
            // Byte k goes to word k >> 3 at bit offset 8 * (k & 7), e.g. byte 9 fills bits 8 to 15
            // of word 1, as the little-endian copy does.
            for (unsigned k = 0; k < 32; ++k)
                set.bits[k >> 3] |= std::uint64_t(bytes[1 + k]) << (8 * (k & 7));
        }
        return true;
    case Regex::MATCH_ANY:
        set = ByteSet::all();
        return true;
    default:
        return false;
    }
}

std::size_t Regex::Program::next_start(const unsigned char *text, std::size_t size,
                                       std::size_t from) const
{
    // Position 0 is tried apart from the filters, since an anchor to the start can hold only
    // there; later scanning begins at 1.
    if (from == 0) {
        if (may_start_at(text, size, 0))
            return 0;
        from = 1;
    }
    // With no byte able to begin a match inside the subject, no later position is tried and size
    // means no start.
    if (anchored)
        return size;
    for (std::size_t q = from; q < size; ++q) {
        // A single possible first byte is found with memchr; otherwise bytes outside start_flags
        // are skipped one by one. Each candidate still goes through may_start_at, and on refusal
        // the scan resumes one byte later.
        if (lead_byte >= 0) {
            const void *hit = std::memchr(text + q, lead_byte, size - q);
            if (!hit)
                return size;
            q = static_cast<std::size_t>(static_cast<const unsigned char *>(hit) - text);
        } else {
            while (!start_flags[text[q]])
                if (++q == size)
                    return size;
        }
        if (may_start_at(text, size, q))
            return q;
    }
    return size;
}

Regex::Program::Program(const std::string &code, std::int32_t n_groups)
    : code(code), n_groups(n_groups), ops(code.size() + 1)
{
    const std::size_t size = code.size();
    const auto *bytes = reinterpret_cast<const unsigned char *>(code.data());
    // Sets are keyed by their four words, so equal sets decoded at different positions share one
    // index into sets.
    std::map<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t>, std::uint32_t>
        known;
    auto set_index = [this, &known](const ByteSet &s) {
        const auto key = std::make_tuple(s.bits[0], s.bits[1], s.bits[2], s.bits[3]);
        const auto [it, added] = known.try_emplace(key, static_cast<std::uint32_t>(sets.size()));
        if (added)
            sets.push_back(s);
        return it->second;
    };

    // Every position is decoded as if an instruction started there, as a
    // jump may lead anywhere.
    ops[size].kind = CODE_END;
    for (std::size_t pc = 0; pc < size; ++pc) {
        Op &op = ops[pc];
        const std::size_t length = instruction_size(bytes[pc]);
        // Positions whose opcode has no size or runs past the end keep their default op.
        if (length == 0 || size - pc < length)
            continue;
        op.next = static_cast<std::uint32_t>(pc + length);
        // A three-byte instruction carries a little-endian 16-bit operand in its last two bytes.
        const unsigned operand = length == 3 ? bytes[pc + 1] | bytes[pc + 2] << 8 : 0;
        ByteSet set;
        std::size_t test_length;
        switch (bytes[pc]) {
        case Regex::JUMP:
        case Regex::ND_JUMP: {
            // The offset is signed and counted from the end of the jump: at pc 10, operand 0xFFF6
            // (minus 10) gives target 3. A target outside 0 to size leaves the default op.
            const long target = static_cast<long>(pc) + 3 + static_cast<std::int16_t>(operand);
            if (target >= 0 && target <= static_cast<long>(size)) {
                op.kind = bytes[pc] == Regex::JUMP ? GOTO : FORK;
                op.target = static_cast<std::uint32_t>(target);
            }
            break;
        }
        case Regex::GROUP_BEGIN:
        case Regex::GROUP_END:
            // A group number not below n_groups leaves the default op.
            if (static_cast<std::int64_t>(operand) < n_groups) {
                op.kind = bytes[pc] == Regex::GROUP_BEGIN ? OPEN_GROUP : CLOSE_GROUP;
                op.group = static_cast<std::uint16_t>(operand);
            }
            break;
        case Regex::NEGATE:
            // A NEGATE followed by a decodable test folds into one TEST on the complement whose
            // next skips both; any other NEGATE becomes SET_NEGATE, which the analyses below treat
            // as able to do anything.
            if (decode_test(code, pc + 1, set, test_length)) {
                op.kind = TEST;
                op.folded = true;
                op.target = set_index(set.complement());
                op.next = static_cast<std::uint32_t>(pc + 1 + test_length);
            } else {
                op.kind = SET_NEGATE;
            }
            break;
        case Regex::MATCH_BEGIN:
            op.kind = AT_BEGIN;
            break;
        case Regex::MATCH_END:
            op.kind = AT_END;
            break;
        default:
            decode_test(code, pc, set, test_length);
            op.kind = TEST;
            op.target = set_index(set);
            break;
        }
    }

    // Where paths meet, following the instructions from the start (what a
    // jump into the middle of one reaches is decoded but not marked).
    for (std::size_t pc = 0; pc < size && ops[pc].next > pc; pc = ops[pc].next)
        if ((ops[pc].kind == GOTO || ops[pc].kind == FORK) && ops[ops[pc].target].meet == 0)
            ops[ops[pc].target].meet = ++meetings;

    // A loop is a FORK whose target is a TEST leading straight back to the fork, as in a
    // single-byte star.
    for (Op &op: ops)
        op.loop = op.kind == FORK && ops[op.target].kind == TEST
            && ops[op.target].next == static_cast<std::uint32_t>(&op - ops.data());

    // What a thread starting at each position can do inside the subject,
    // to a fixed point: jumps go both ways. Unclear cases (a NEGATE before
    // something else, an invalid operation) can do anything, so that such
    // threads run.
    std::vector<ByteSet> takes(size + 1);
    std::vector<char> ends(size + 1, 0);
    for (bool changed = true; changed;) {
        changed = false;
        // Positions are visited from the end backwards so forward flow settles quickly, and rounds
        // repeat while anything changes because jumps also lead back. takes holds the bytes a
        // thread may consume first, ends whether it can close group 0 without consuming.
        for (std::size_t pc = size + 1; pc-- > 0;) {
            const Op &op = ops[pc];
            ByteSet t;
            bool e = false;
            switch (op.kind) {
            case CODE_END:
            // Anchors hold only at the subject's edges, so inside it they take nothing.
            case AT_BEGIN:
            case AT_END:
                break;
            case GOTO:
                t = takes[op.target];
                e = ends[op.target];
                break;
            case FORK:
                t = takes[op.target];
                t.add(takes[op.next]);
                e = ends[op.target] || ends[op.next];
                break;
            case OPEN_GROUP:
            case CLOSE_GROUP:
                t = takes[op.next];
                e = ends[op.next] || (op.kind == CLOSE_GROUP && op.group == 0);
                break;
            case TEST:
                t = sets[op.target];
                break;
            case SET_NEGATE:
            case INVALID:
                t = ByteSet::all();
                e = true;
                break;
            }
            if (!(t == takes[pc]) || e != static_cast<bool>(ends[pc])) {
                takes[pc] = t;
                ends[pc] = e;
                changed = true;
            }
        }
    }
    for (std::size_t pc = 0; pc <= size; ++pc) {
        ops[pc].inside = set_index(takes[pc]);
        ops[pc].ends_inside = ends[pc];
    }

    // The straight line from position 0 is followed past group opens and closes other than group
    // 0; any other op, including CODE_END at size, ends it.
    for (std::size_t pc = 0;; pc = ops[pc].next) {
        const Op &op = ops[pc];
        if (op.kind == TEST)
            lead.push_back(op.target);
        else if (op.kind != OPEN_GROUP && !(op.kind == CLOSE_GROUP && op.group != 0))
            break;
    }
    if (!lead.empty()) {
        const ByteSet &first = sets[lead[0]];
        const int count = std::popcount(first.bits[0]) + std::popcount(first.bits[1])
            + std::popcount(first.bits[2]) + std::popcount(first.bits[3]);
        // Only a first test taking exactly one byte gives lead_byte, e.g. a set holding just 'a'
        // gives 97.
        if (count == 1)
            for (unsigned v = 0; v < 256; ++v)
                if (first.has(v))
                    lead_byte = static_cast<int>(v);
    }

    // A start that can end a match without consuming may begin anywhere; otherwise only bytes its
    // first consumption takes, narrowed by the first lead test.
    starts_inside = ops[0].ends_inside ? ByteSet::all() : sets[ops[0].inside];
    if (!lead.empty())
        starts_inside.keep(sets[lead[0]]);
    // Empty starts_inside leaves position 0 as the only start.
    anchored = starts_inside == ByteSet();
    for (unsigned v = 0; v < 256; ++v)
        start_flags[v] = starts_inside.has(v);

    // Where a new start inside the subject goes at its first byte: the
    // tests it reaches, unless it can also match, fail or go on otherwise.
    std::vector<char> reached(size + 1, 0);
    std::vector<std::size_t> stack{0}, tests;
    bool plain = true;
    // The walk stops once plain turns false, leaving tests incomplete; tests is read only when
    // plain holds.
    while (!stack.empty() && plain) {
        const std::size_t pc = stack.back();
        stack.pop_back();
        if (reached[pc])
            continue;
        reached[pc] = 1;
        const Op &op = ops[pc];
        switch (op.kind) {
        case CODE_END:
        case AT_BEGIN:
        case AT_END:
            break;
        case FORK:
            stack.push_back(op.next);
            [[fallthrough]];
        case GOTO:
            stack.push_back(op.target);
            break;
        case CLOSE_GROUP:
            plain = op.group != 0;
            [[fallthrough]];
        case OPEN_GROUP:
            stack.push_back(op.next);
            break;
        case TEST:
            tests.push_back(pc);
            break;
        case SET_NEGATE:
        case INVALID:
            plain = false;
            break;
        }
    }
    for (std::size_t pc = 0; pc <= size; ++pc) {
        Op &op = ops[pc];
        if (!op.loop)
            continue;
        // Bytes the loop's test takes that the code after the loop cannot take first, so for such
        // a byte only staying in the loop goes on.
        ByteSet passes_by = sets[ops[op.target].target];
        passes_by.keep(sets[ops[op.next].inside].complement());
        ByteSet joining;
        // When the start is plain, joining keeps those bytes that no first test of a new start
        // other than this loop's own takes; otherwise it stays empty.
        if (plain) {
            ByteSet elsewhere;
            for (const std::size_t t: tests)
                if (ops[t].next != pc)
                    elsewhere.add(sets[ops[t].target]);
            joining = elsewhere.complement();
            joining.keep(passes_by);
        }
        op.passes_by = set_index(passes_by);
        op.passes_by_starting = set_index(joining);
    }

    // Runs last, since it reads the ops and sets completed above.
    build_one_pass();
}

} // namespace Orv
