#include "strings/regex_program.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace Orv {

namespace {

// Beyond these a table costs more to make than it saves.
constexpr std::size_t MAX_CODE = 4096;
constexpr std::size_t MAX_STATES = 256;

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

    OnePass table;
    table.writes.push_back(0);
    auto list = [&table](const Writes &writes) {
        if (writes.empty())
            return std::uint32_t(0);
        const auto at = static_cast<std::uint32_t>(table.writes.size());
        table.writes.push_back(static_cast<std::uint32_t>(writes.size()));
        table.writes.insert(table.writes.end(), writes.begin(), writes.end());
        return at;
    };

    // States in the order they are found; the first two are the starts.
    struct Move {
        std::uint32_t set, state, writes;
    };
    std::vector<std::pair<std::uint32_t, Where>> pending{{0, Where::FIRST}, {0, Where::INSIDE}};
    std::map<std::uint32_t, std::uint32_t> inside_state{{0, 1}};
    std::vector<std::vector<Move>> state_moves;
    bool later_begin = false; // group 0 may begin after a start's first step
    auto note = [&later_begin](std::size_t state, const Writes &writes) {
        if (state > 1 && std::find(writes.begin(), writes.end(), 0u) != writes.end())
            later_begin = true;
    };
    for (std::size_t k = 0; k < pending.size(); ++k) {
        if (pending.size() > MAX_STATES)
            return;
        const auto [pc, where] = pending[k];
        Reach here;
        if (!reach(pc, where, here))
            return;
        OnePass::State state;
        if (here.matches)
            state.match = list(here.match_writes);
        note(k, here.match_writes);
        if (where == Where::INSIDE) {
            Reach end;
            if (!reach(pc, Where::END, end))
                return;
            if (end.matches)
                state.end = list(end.match_writes);
            note(k, end.match_writes);
        }
        table.states.push_back(state);
        auto &moves = state_moves.emplace_back();
        for (const auto &[test, writes]: here.tests) {
            const std::uint32_t after = ops[test].next;
            const auto [it, added] =
                inside_state.try_emplace(after, static_cast<std::uint32_t>(pending.size()));
            if (added)
                pending.emplace_back(after, Where::INSIDE);
            moves.push_back({ops[test].target, it->second, list(writes)});
            note(k, writes);
        }
    }

    // Bytes that every test takes or refuses alike share a class.
    std::vector<std::uint32_t> used;
    for (const auto &moves: state_moves)
        for (const Move &move: moves)
            used.push_back(move.set);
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
    // Rows a power of two long, so that a row's state is a shift away.
    const auto classes = static_cast<std::uint32_t>(first_byte.size());
    table.classes = classes;
    while (1u << table.row_shift < classes)
        ++table.row_shift;
    const std::uint32_t shift = table.row_shift;
    table.steps.assign(table.states.size() << shift, 0);
    table.step_writes.assign(table.states.size() << shift, 0);
    for (std::size_t k = 0; k < state_moves.size(); ++k)
        for (const Move &move: state_moves[k])
            for (std::uint32_t c = 0; c < classes; ++c) {
                if (!sets[move.set].has(first_byte[c]))
                    continue;
                // Matches passed while keeping are not compared.
                if (move.state == k && move.writes == 0
                    && (!later_begin || table.states[k].match == OnePass::NONE))
                    table.states[k].keeps.add(sets[move.set]);
                table.steps[(k << shift) + c] = move.state << shift << OnePass::FLAGS;
                table.step_writes[(k << shift) + c] = move.writes;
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
            step |= OnePass::STAYS;
    }
    table.latest_wins = !later_begin;
    table.usable = true;
    one_pass = std::move(table);
}

} // namespace Orv
