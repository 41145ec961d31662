#include "strings/regex.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Orv {

namespace {

// A group's record inside the matcher is two words, its begin and its end;
// the end is UNMATCHED until the group has matched. Texts are made only for
// the winner.
constexpr std::uint64_t UNMATCHED = ~std::uint64_t(0);
constexpr std::uint32_t NONE = ~std::uint32_t(0);
constexpr unsigned END_OF_SUBJECT = 256; // the input at the end: no byte test accepts it

[[noreturn]] void invalid_code()
{
    throw std::logic_error("invalid instruction in regex bytecode");
}

// Compares two record lists group by group: taking part, then the earlier
// begin, then the later end. Undecided lists do not outrank.
bool group_better(const std::uint64_t *a, const std::uint64_t *b, std::size_t groups)
{
    for (std::size_t g = 0; g < groups; ++g) {
        const std::uint64_t a_begin = a[2 * g], a_end = a[2 * g + 1];
        const std::uint64_t b_begin = b[2 * g], b_end = b[2 * g + 1];
        const bool a_match = a_end != UNMATCHED, b_match = b_end != UNMATCHED;
        if (a_match != b_match)
            return a_match;
        if (!a_match)
            continue;
        if (a_begin != b_begin)
            return a_begin < b_begin;
        if (a_end != b_end)
            return a_end > b_end;
    }
    return false;
}

} // namespace

// Runs the code from one start offset at a time, with all paths at once: a
// thread is a code position and its own group records, and every thread
// takes one subject byte per step.
//
// Two threads about to run from the same code position with equal records
// have the same future, so only the first is kept. This keeps the thread
// list small and ends the loops of repetitions whose body can match empty;
// the result is unchanged because the best records are the maximum of a
// ranking under which equal records tie.
class Regex::Matcher {
public:
    Matcher(const Regex &re, const std::string &subject)
        : code(reinterpret_cast<const unsigned char *>(re.code.data())),
          code_size(re.code.size()),
          text(reinterpret_cast<const unsigned char *>(subject.data())),
          size(subject.size()),
          groups(re.n_groups > 0 ? static_cast<std::size_t>(re.n_groups) : 0),
          width(2 * groups),
          best(fresh_records()),
          at(code_size + 1)
    {
    }

    // Whether a match may start at an offset inside the subject (not at its
    // start, where «^» holds).
    bool may_start_at(std::size_t start)
    {
        if (!filter_ready)
            make_start_filter();
        if (!filter_used)
            return true;
        const unsigned byte = text[start];
        return (start_set[byte >> 3] >> (byte & 7)) & 1;
    }

    // Runs the threads from one start offset until none is left or the end
    // of the subject; true when any reached the end of the pattern, the
    // best of them being kept.
    bool run(std::size_t start)
    {
        found = false;
        current.clear();
        current.push_back({0, new_slot(), NONE});
        init_records(current[0].slot);
        for (std::size_t p = start;; ++p) {
            ++step;
            seen.clear();
            seen_records.clear();
            const unsigned input = p < size ? text[p] : END_OF_SUBJECT;
            for (std::size_t i = 0; i < current.size(); ++i)
                visit(current[i], p, input);
            current.swap(next);
            next.clear();
            if (p == size || current.empty())
                break;
        }
        for (const Thread &t: current)
            free_slots.push_back(t.slot);
        current.clear();
        return found;
    }

    std::vector<RegMatch::Group> result() const
    {
        std::vector<RegMatch::Group> out(groups);
        for (std::size_t g = 0; g < groups; ++g) {
            if (best[2 * g + 1] == UNMATCHED)
                continue;
            out[g].match = true;
            out[g].begin = best[2 * g];
            out[g].end = best[2 * g + 1];
        }
        return out;
    }

private:
    struct Thread {
        std::uint32_t pc;
        std::uint32_t slot; // of its records
        std::uint32_t link; // the previous thread parked at pc in this step
    };

    // A state that a thread started from in this step.
    struct Seen {
        std::uint32_t link; // the previous one at the same position
        std::uint32_t records;
        bool negate;
    };

    // Per code position: the threads parked there and the states started
    // there, each valid while its stamp is the current step.
    struct Position {
        std::uint64_t park_step = 0;
        std::uint32_t park_head = NONE;
        std::uint64_t seen_step = 0;
        std::uint32_t seen_head = NONE;
    };

    std::vector<std::uint64_t> fresh_records() const
    {
        std::vector<std::uint64_t> r(width);
        for (std::size_t g = 0; g < groups; ++g)
            r[2 * g + 1] = UNMATCHED;
        return r;
    }

    void init_records(std::uint32_t slot)
    {
        std::uint64_t *r = records(slot);
        for (std::size_t g = 0; g < groups; ++g) {
            r[2 * g] = 0;
            r[2 * g + 1] = UNMATCHED;
        }
    }

    std::uint64_t *records(std::uint32_t slot) { return pool.data() + slot * width; }

    std::uint32_t new_slot()
    {
        if (!free_slots.empty()) {
            const std::uint32_t slot = free_slots.back();
            free_slots.pop_back();
            return slot;
        }
        pool.resize(pool.size() + width);
        return slot_count++;
    }

    std::uint32_t read_u16(std::size_t pc) const { return code[pc + 1] | code[pc + 2] << 8; }

    // The jump target of the instruction at pc, checked to lie in the code.
    std::size_t jump_target(std::size_t pc) const
    {
        const long offset = static_cast<std::int16_t>(read_u16(pc));
        const long target = static_cast<long>(pc) + 3 + offset;
        if (target < 0 || target > static_cast<long>(code_size))
            invalid_code();
        return static_cast<std::size_t>(target);
    }

    std::size_t group_operand(std::size_t pc) const
    {
        const std::size_t g = read_u16(pc);
        if (g >= groups)
            invalid_code();
        return g;
    }

    void need(std::size_t pc, std::size_t length) const
    {
        if (code_size - pc < length)
            invalid_code();
    }

    // Records the state of a thread about to run from pc; false when an
    // equal one already ran from there in this step.
    bool first_start(std::size_t pc, std::uint32_t slot, bool negate)
    {
        const std::uint64_t *r = records(slot);
        Position &pos = at[pc];
        if (pos.seen_step == step) {
            for (std::uint32_t i = pos.seen_head; i != NONE; i = seen[i].link)
                if (seen[i].negate == negate
                    && std::equal(r, r + width, seen_records.begin() + seen[i].records))
                    return false;
        } else {
            pos.seen_step = step;
            pos.seen_head = NONE;
        }
        seen.push_back({pos.seen_head, static_cast<std::uint32_t>(seen_records.size()), negate});
        pos.seen_head = static_cast<std::uint32_t>(seen.size() - 1);
        seen_records.insert(seen_records.end(), r, r + width);
        return true;
    }

    // Keeps a thread for the next step unless an equal one waits at pc.
    void park(std::size_t pc, std::uint32_t slot)
    {
        Position &pos = at[pc];
        if (pos.park_step == step) {
            const std::uint64_t *r = records(slot);
            for (std::uint32_t i = pos.park_head; i != NONE; i = next[i].link)
                if (std::equal(r, r + width, records(next[i].slot))) {
                    free_slots.push_back(slot);
                    return;
                }
        } else {
            pos.park_step = step;
            pos.park_head = NONE;
        }
        next.push_back({static_cast<std::uint32_t>(pc), slot, pos.park_head});
        pos.park_head = static_cast<std::uint32_t>(next.size() - 1);
    }

    void fork(std::size_t pc, std::uint32_t slot)
    {
        const std::uint32_t copy = new_slot(); // may move the pool
        const std::uint64_t *r = records(slot);
        std::copy(r, r + width, records(copy));
        current.push_back({static_cast<std::uint32_t>(pc), copy, NONE});
    }

    void reached_end(std::uint32_t slot)
    {
        found = true;
        const std::uint64_t *r = records(slot);
        if (group_better(r, best.data(), groups))
            std::copy(r, r + width, best.begin());
    }

    // Executes one thread until it parks after a byte test or dies.
    void visit(Thread t, std::size_t p, unsigned input)
    {
        std::size_t pc = t.pc;
        const std::uint32_t slot = t.slot;
        bool negate = false;
        for (;;) {
            if (pc == code_size)
                break;
            bool pass;
            std::size_t length;
            switch (code[pc]) {
            case JUMP: {
                need(pc, 3);
                const std::size_t target = jump_target(pc);
                if (target <= pc && !first_start(target, slot, negate))
                    goto die;
                pc = target;
                continue;
            }
            case ND_JUMP: {
                need(pc, 3);
                const std::size_t target = jump_target(pc);
                if (target > pc || first_start(target, slot, false))
                    fork(target, slot);
                pc += 3;
                continue;
            }
            case GROUP_BEGIN: {
                need(pc, 3);
                std::uint64_t *r = records(slot) + 2 * group_operand(pc);
                if (r[1] == UNMATCHED)
                    r[0] = p;
                pc += 3;
                continue;
            }
            case GROUP_END: {
                need(pc, 3);
                const std::size_t g = group_operand(pc);
                std::uint64_t *r = records(slot) + 2 * g;
                if (r[1] == UNMATCHED) {
                    r[1] = p;
                    if (g == 0)
                        reached_end(slot);
                }
                pc += 3;
                continue;
            }
            case NEGATE:
                negate = true;
                pc += 1;
                continue;
            case MATCH_BEGIN:
            case MATCH_END:
                if (((code[pc] == MATCH_BEGIN ? p == 0 : p == size)) == negate)
                    goto die;
                negate = false;
                pc += 1;
                continue;
            case MATCH_CHAR:
                need(pc, 2);
                pass = input == code[pc + 1];
                length = 2;
                break;
            case MATCH_RANGE:
                need(pc, 3);
                pass = code[pc + 1] <= input && input <= code[pc + 2];
                length = 3;
                break;
            case MATCH_MASK:
                need(pc, 33);
                pass = input != END_OF_SUBJECT && (code[pc + 1 + (input >> 3)] >> (input & 7)) & 1;
                length = 33;
                break;
            case MATCH_ANY:
                pass = true;
                length = 1;
                break;
            default:
                invalid_code();
            }
            // A byte test: the thread goes on at the next position, where
            // there is one.
            if (pass == negate || p == size)
                break;
            park(pc + length, slot);
            return;
        }
    die:
        free_slots.push_back(slot);
    }

    // The bytes that can begin a match inside the subject: the tests
    // reachable from the start without consuming, where neither «^» nor «$»
    // holds. Not used when the end of the pattern is reachable that way or
    // the code cannot be read.
    void make_start_filter()
    {
        filter_ready = true;
        std::vector<bool> visited(2 * (code_size + 1));
        std::vector<std::pair<std::size_t, bool>> todo{{0, false}};
        auto add_test = [this](bool negate, auto accepts) {
            for (unsigned v = 0; v < 256; ++v)
                if (accepts(v) != negate)
                    start_set[v >> 3] |= static_cast<unsigned char>(1u << (v & 7));
        };
        while (!todo.empty()) {
            const auto [pc, negate] = todo.back();
            todo.pop_back();
            if (pc == code_size || visited[2 * pc + negate])
                continue;
            visited[2 * pc + negate] = true;
            const unsigned op = code[pc];
            const std::size_t length = op == JUMP || op == ND_JUMP || op == GROUP_BEGIN
                    || op == GROUP_END || op == MATCH_RANGE ? 3
                : op == MATCH_CHAR ? 2
                : op == MATCH_MASK ? 33
                : 1;
            if (op < JUMP || op > MATCH_ANY || code_size - pc < length)
                return; // the runs report it
            switch (op) {
            case JUMP:
            case ND_JUMP: {
                const long target = static_cast<long>(pc) + 3 + static_cast<std::int16_t>(read_u16(pc));
                if (target < 0 || target > static_cast<long>(code_size))
                    return;
                todo.push_back({static_cast<std::size_t>(target), op == JUMP && negate});
                if (op == ND_JUMP)
                    todo.push_back({pc + 3, negate});
                break;
            }
            case GROUP_END:
                if (read_u16(pc) == 0)
                    return; // a match without consuming: every start matches
                [[fallthrough]];
            case GROUP_BEGIN:
                if (read_u16(pc) >= groups)
                    return;
                todo.push_back({pc + 3, negate});
                break;
            case NEGATE:
                todo.push_back({pc + 1, true});
                break;
            case MATCH_BEGIN:
            case MATCH_END:
                if (negate)
                    todo.push_back({pc + 1, false});
                break;
            case MATCH_CHAR:
                add_test(negate, [c = code[pc + 1]](unsigned v) { return v == c; });
                break;
            case MATCH_RANGE:
                add_test(negate, [lo = code[pc + 1], hi = code[pc + 2]](unsigned v) {
                    return lo <= v && v <= hi;
                });
                break;
            case MATCH_MASK:
                add_test(negate, [mask = code + pc + 1](unsigned v) {
                    return (mask[v >> 3] >> (v & 7)) & 1;
                });
                break;
            case MATCH_ANY:
                add_test(negate, [](unsigned) { return true; });
                break;
            }
        }
        filter_used = true;
    }

    const unsigned char *code;
    std::size_t code_size;
    const unsigned char *text;
    std::size_t size;
    std::size_t groups;
    std::size_t width; // words of one thread's records

    std::vector<std::uint64_t> best;
    bool found = false;

    std::vector<std::uint64_t> pool; // records of all threads, width words a slot
    std::uint32_t slot_count = 0;
    std::vector<std::uint32_t> free_slots;
    std::vector<Thread> current, next;

    std::uint64_t step = 0;
    std::vector<Position> at;
    std::vector<Seen> seen;
    std::vector<std::uint64_t> seen_records;

    bool filter_ready = false;
    bool filter_used = false;
    unsigned char start_set[32] = {};
};

RegMatch Regex::match(const std::string &subject) const
{
    if (subject.empty())
        return {};
    Matcher matcher(*this, subject);
    for (std::size_t start = 0; start < subject.size(); ++start) {
        if (start > 0 && !matcher.may_start_at(start))
            continue;
        if (matcher.run(start))
            return RegMatch(subject, matcher.result());
    }
    return {};
}

RegMatch::RegMatch(const std::string &subject, std::vector<Group> records)
    : groups(std::move(records))
{
    for (Group &g: groups) {
        if (!g.match)
            continue;
        g.length = g.end - g.begin;
        g.str = subject.substr(g.begin, g.length);
    }
}

const RegMatch::Group &RegMatch::group(std::uint32_t n) const
{
    if (n >= groups.size())
        throw std::out_of_range("RegMatch::group");
    return groups[n];
}

} // namespace Orv
