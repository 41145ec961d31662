#include "strings/regex_program.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Orv {

namespace {

// Beyond these a table costs more to make than it saves.
constexpr std::size_t MAX_CODE = 1024;
constexpr std::size_t MAX_STATES = 128;

// Where a step lies: at the first byte, strictly inside, or at the end.
enum class Where { FIRST, INSIDE, END };

using Writes = std::vector<std::uint32_t>;

// What a thread at one position reaches without consuming.
struct Reach {
    std::vector<std::pair<std::uint32_t, Writes>> tests; // position, writes on the way
    bool matches = false;
    Writes match_writes;
};

} // namespace

void Regex::Program::build_one_pass()
{
    if (code.size() > MAX_CODE || n_groups < 1 || n_groups > OnePass::MAX_GROUPS)
        return;

    // Per position, the writes of the first path to arrive in the current
    // walk. Another path with the same writes is the same thread; with
    // other writes it is a second way on, and the code is not for a table.
    std::vector<std::uint32_t> walked(ops.size(), 0);
    std::vector<Writes> arrived(ops.size());
    std::uint32_t walks = 0;

    auto reach = [&](std::uint32_t from, Where where, Reach &out) {
        ++walks;
        std::vector<std::pair<std::uint32_t, Writes>> stack{{from, {}}};
        while (!stack.empty()) {
            auto [pc, writes] = std::move(stack.back());
            stack.pop_back();
            if (walked[pc] == walks) {
                if (arrived[pc] != writes)
                    return false;
                continue;
            }
            walked[pc] = walks;
            arrived[pc] = writes;
            const Op &op = ops[pc];
            switch (op.kind) {
            case CODE_END:
                break;
            case GOTO:
                stack.emplace_back(op.target, std::move(writes));
                break;
            case FORK:
                stack.emplace_back(op.next, writes);
                stack.emplace_back(op.target, std::move(writes));
                break;
            case OPEN_GROUP:
            case CLOSE_GROUP:
                writes.push_back(op.group * 2u + (op.kind == CLOSE_GROUP));
                if (op.kind == CLOSE_GROUP && op.group == 0) {
                    // Compiled code ends there; a thread of other code
                    // would go on.
                    if (ops[op.next].kind != CODE_END || out.matches)
                        return false;
                    out.matches = true;
                    out.match_writes = std::move(writes);
                    break;
                }
                stack.emplace_back(op.next, std::move(writes));
                break;
            case AT_BEGIN:
            case AT_END:
                if ((op.kind == AT_BEGIN ? Where::FIRST : Where::END) == where)
                    stack.emplace_back(op.next, std::move(writes));
                break;
            case TEST:
                if (where != Where::END)
                    out.tests.emplace_back(pc, std::move(writes));
                break;
            case SET_NEGATE:
            case INVALID:
                return false;
            }
        }
        ByteSet taken;
        for (const auto &test: out.tests) {
            const ByteSet &set = sets[ops[test.first].target];
            for (int i = 0; i < 4; ++i)
                if (taken.bits[i] & set.bits[i])
                    return false;
            taken.add(set);
        }
        return true;
    };

    // States in the order they are found; the first two are the starts.
    struct Move {
        std::uint32_t set, state;
        Writes writes;
    };
    struct Found {
        bool matches = false, ends = false;
        Writes match, end;
        std::vector<Move> moves;
    };
    std::vector<std::pair<std::uint32_t, Where>> pending{{0, Where::FIRST}, {0, Where::INSIDE}};
    std::map<std::uint32_t, std::uint32_t> inside_state{{0, 1}};
    std::vector<Found> found;
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (pending.size() > MAX_STATES)
            return;
        const auto [pc, where] = pending[k];
        Reach here;
        if (!reach(pc, where, here))
            return;
        Found &state = found.emplace_back();
        state.matches = here.matches;
        state.match = std::move(here.match_writes);
        if (where == Where::INSIDE) {
            Reach end;
            if (!reach(pc, Where::END, end))
                return;
            state.ends = end.matches;
            state.end = std::move(end.match_writes);
        }
        for (auto &[test, writes]: here.tests) {
            const std::uint32_t after = ops[test].next;
            const auto [it, added] =
                inside_state.try_emplace(after, static_cast<std::uint32_t>(pending.size()));
            if (added)
                pending.emplace_back(after, Where::INSIDE);
            found[k].moves.push_back({ops[test].target, it->second, std::move(writes)});
        }
    }

    // Per state, the groups surely not ended and surely ended on every way
    // there, to a fixed point: writes to an ended group do nothing, and a
    // group surely not ended needs no test.
    const std::uint32_t all = (1u << n_groups) - 1;
    std::vector<std::uint32_t> open(found.size(), all), ended(found.size(), all);
    ended[0] = ended[1] = 0;
    auto after = [](const Writes &writes, std::uint32_t &open, std::uint32_t &ended) {
        for (const std::uint32_t w: writes)
            if (w & 1) {
                open &= ~(1u << (w >> 1));
                ended |= 1u << (w >> 1);
            }
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t k = 0; k < found.size(); ++k)
            for (const Move &move: found[k].moves) {
                std::uint32_t o = open[k], e = ended[k];
                after(move.writes, o, e);
                const std::uint32_t new_open = open[move.state] & o, new_ended = ended[move.state] & e;
                if (new_open != open[move.state] || new_ended != ended[move.state]) {
                    open[move.state] = new_open;
                    ended[move.state] = new_ended;
                    changed = true;
                }
            }
    }
    // Writes are stored as the record word (group times 2, plus 1 for the
    // end) times 2, plus 1 when the group may have ended already.
    auto simplify = [&after](const Writes &writes, std::uint32_t open, std::uint32_t ended) {
        Writes out;
        for (const std::uint32_t w: writes) {
            const std::uint32_t bit = 1u << (w >> 1);
            if (!(ended & bit))
                out.push_back(w << 1 | !(open & bit));
            after(Writes{w}, open, ended);
        }
        return out;
    };

    OnePass table;
    table.writes.push_back(0);
    auto list = [&table](const Writes &writes) {
        if (writes.empty())
            return std::uint32_t(0);
        const auto at = static_cast<std::uint32_t>(table.writes.size());
        bool tested = false;
        for (const std::uint32_t w: writes)
            tested |= w & 1;
        table.writes.push_back(static_cast<std::uint32_t>(writes.size())
                               | (tested ? OnePass::TESTED : 0));
        table.writes.insert(table.writes.end(), writes.begin(), writes.end());
        return at;
    };
    // Group 0 begins at the start; where it may begin later, the latest
    // match need not be the best.
    bool later_begin = false;
    auto note = [&later_begin](std::size_t state, const Writes &writes) {
        for (const std::uint32_t w: writes)
            if (state > 1 && w >> 1 == 0)
                later_begin = true;
        return writes;
    };
    std::vector<std::vector<std::pair<std::uint32_t, OnePass::Move>>> state_moves(found.size());
    for (std::size_t k = 0; k < found.size(); ++k) {
        const Found &f = found[k];
        OnePass::State &state = table.states.emplace_back();
        if (f.matches)
            state.match = list(note(k, simplify(f.match, open[k], ended[k])));
        if (f.ends)
            state.end = list(note(k, simplify(f.end, open[k], ended[k])));
        for (const Move &move: f.moves)
            state_moves[k].emplace_back(
                move.set, OnePass::Move{move.state, list(note(k, simplify(move.writes, open[k], ended[k])))});
    }

    // Bytes that every test takes or refuses alike share a class.
    std::vector<std::uint32_t> used;
    for (const auto &moves: state_moves)
        for (const auto &move: moves)
            used.push_back(move.first);
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    std::map<std::vector<bool>, std::uint32_t> class_of;
    std::vector<unsigned> first_byte;
    for (unsigned v = 0; v < 256; ++v) {
        std::vector<bool> key;
        for (const std::uint32_t s: used)
            key.push_back(sets[s].has(v));
        const auto [it, added] = class_of.try_emplace(key, static_cast<std::uint32_t>(first_byte.size()));
        if (added)
            first_byte.push_back(v);
        table.byte_class[v] = static_cast<std::uint8_t>(it->second);
    }
    auto pair = [&table](std::uint32_t list) {
        const std::uint32_t *w = table.writes.data() + list;
        if (*w > 2)
            return list | OnePass::LISTED;
        return (*w > 0 ? w[1] >> 1 : OnePass::SPARE) | (*w > 1 ? w[2] >> 1 : OnePass::SPARE) << 16;
    };
    // Rows a power of two long, so that a row's state is a shift away.
    const auto classes = static_cast<std::uint32_t>(first_byte.size());
    table.classes = classes;
    while (1u << table.row_shift < classes)
        ++table.row_shift;
    const std::uint32_t shift = table.row_shift;
    table.steps.assign(table.states.size() << shift, 0);
    table.step_writes.assign(table.states.size() << shift, 0);
    for (std::size_t k = 0; k < state_moves.size(); ++k)
        for (const auto &[set, move]: state_moves[k])
            for (std::uint32_t c = 0; c < classes; ++c) {
                if (!sets[set].has(first_byte[c]))
                    continue;
                // Matches passed while keeping are not compared.
                if (move.state == k && move.writes == 0
                    && (!later_begin || table.states[k].match == OnePass::NONE))
                    table.states[k].keeps.add(sets[set]);
                table.steps[(k << shift) + c] = move.state << shift << OnePass::FLAGS;
                table.step_writes[(k << shift) + c] = move.writes == 0 ? 0 : pair(move.writes);
            }
    // The flags per byte value of each keeping state, numbered in its steps.
    for (OnePass::State &state: table.states) {
        if (state.keeps == ByteSet())
            continue;
        state.keep_flags = static_cast<std::uint32_t>(table.keep_flags.size() >> 8);
        for (unsigned v = 0; v < 256; ++v)
            table.keep_flags.push_back(state.keeps.has(v));
    }
    for (std::size_t at = 0; at < table.steps.size(); ++at) {
        std::uint32_t &step = table.steps[at];
        if (step == 0)
            continue;
        const OnePass::State &next = table.states[step >> shift >> OnePass::FLAGS];
        if (table.step_writes[at] != 0)
            step |= OnePass::WRITES;
        if (next.match != OnePass::NONE)
            step |= OnePass::MATCHES;
        if (!(next.keeps == ByteSet()))
            step |= OnePass::STAYS | next.keep_flags << OnePass::KEEPS;
    }
    for (OnePass::State &state: table.states) {
        if (state.match != OnePass::NONE)
            state.match = pair(state.match);
        if (state.end != OnePass::NONE)
            state.end = pair(state.end);
    }
    table.latest_wins = !later_begin;
    table.usable = true;
    one_pass = std::move(table);
}

} // namespace Orv
