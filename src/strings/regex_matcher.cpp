#include "strings/regex.h"
#include "strings/regex_program.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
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
constexpr std::size_t NO_START = ~std::size_t(0);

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

// Records are kept in blocks of eight words (the unused ones zero), so that
// copies and comparisons are a few fixed-size moves rather than calls.
constexpr std::size_t BLOCK = 8;

void copy_records(const std::uint64_t *from, std::uint64_t *to, std::size_t blocks)
{
    for (std::size_t b = 0; b < blocks; ++b)
        std::memcpy(to + b * BLOCK, from + b * BLOCK, BLOCK * sizeof *to);
}

// How the records of two threads at one code position compare. Their
// futures are the same and only write groups that have not matched, so when
// the first group whose positions differ has matched in both, the thread
// with the better one there outranks the other whatever comes.
//
// When that group is open in both, begun at different places, what comes
// either opens it again in both (same begin), closes it in both (the
// earlier begin ranks higher) or leaves it unmatched in both. With the
// groups after it alike, the earlier begin is never worse. Without this a
// group open around a loop («(..)*(.*$)b») keeps a thread per begin.
enum class Order { SAME, FIRST, SECOND, OPEN };

Order compare_records(const std::uint64_t *a, const std::uint64_t *b, std::size_t groups)
{
    for (std::size_t g = 0; g < groups; ++g) {
        const std::uint64_t a_begin = a[2 * g], a_end = a[2 * g + 1];
        const std::uint64_t b_begin = b[2 * g], b_end = b[2 * g + 1];
        if (a_begin == b_begin && a_end == b_end)
            continue;
        if (a_end == UNMATCHED && b_end == UNMATCHED) {
            if (!std::equal(a + 2 * g + 2, a + 2 * groups, b + 2 * g + 2))
                return Order::OPEN;
            return a_begin < b_begin ? Order::FIRST : Order::SECOND;
        }
        if (a_end == UNMATCHED || b_end == UNMATCHED)
            return Order::OPEN;
        const bool first = a_begin != b_begin ? a_begin < b_begin : a_end > b_end;
        return first ? Order::FIRST : Order::SECOND;
    }
    return Order::SAME;
}

// Equality of two short strings, nearly always equal, without a call: the
// differences of 16-byte pieces are gathered without a branch each, the
// last piece overlapping the one before.
bool same_bytes(const std::string &a, const std::string &b)
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char *x = a.data(), *y = b.data();
    if (n < 16) {
        for (std::size_t i = 0; i < n; ++i)
            if (x[i] != y[i])
                return false;
        return true;
    }
    using Piece = std::uint64_t __attribute__((vector_size(16)));
    auto piece = [](const char *s) {
        Piece v;
        std::memcpy(&v, s, sizeof v);
        return v;
    };
    Piece differ = piece(x + n - 16) ^ piece(y + n - 16);
    for (std::size_t i = 0; i + 16 <= n; i += 16)
        differ |= piece(x + i) ^ piece(y + i);
    return (differ[0] | differ[1]) == 0;
}

// Storage that lives inside its owner up to N elements and on the heap
// beyond, so that matching short texts allocates nothing but its result.
template<class T, std::size_t N>
class Scratch {
public:
    Scratch() = default;
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    T *data() { return ptr; }
    T &operator[](std::size_t i) { return ptr[i]; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void clear() { count = 0; }
    T pop() { return ptr[--count]; }

    // Appends n elements left uninitialised.
    T *grow(std::size_t n)
    {
        if (capacity - count < n)
            reserve(count + n);
        T *p = ptr + count;
        count += n;
        return p;
    }

private:
    void reserve(std::size_t least)
    {
        const std::size_t c = std::max(least, 2 * capacity);
        std::unique_ptr<T[]> bigger(new T[c]);
        std::copy_n(ptr, count, bigger.get());
        heap = std::move(bigger);
        ptr = heap.get();
        capacity = c;
    }

    T local[N];
    std::unique_ptr<T[]> heap;
    T *ptr = local;
    std::size_t count = 0;
    std::size_t capacity = N;
};

} // namespace

// Runs the decoded code over the subject once, with all paths and all start
// offsets at once: a thread is a code position, its start and its group
// positions, and every thread takes one subject byte per step. A new start
// joins at each step until a match is found; threads from a later start
// than the match's are dropped. The result is that of running each start
// on its own and keeping the first that matches.
//
// Two threads at one position from different starts have the same future,
// and the earlier start wins whenever the later one could: the later thread
// is dropped, so the cost is linear in the subject for a given pattern.
// Threads share their records until one of them writes (counted
// references), so a fork copies nothing. Two threads at one position with
// the same negation have the same future; a list keeps only one of them when
// their records are equal, or when one is sure to outrank the other (see
// compare_records). This keeps the lists small and ends the loops of
// repetitions whose body matches empty, without changing the result: the
// best records are the maximum of a ranking under which equal records tie.
class Regex::Matcher {
public:
    Matcher(const Program &program, const std::string &subject)
        : program(program),
          ops(program.ops.data()),
          positions(program.ops.size()),
          sets(program.sets.data()),
          text(reinterpret_cast<const unsigned char *>(subject.data())),
          size(subject.size()),
          groups(program.n_groups > 0 ? static_cast<std::size_t>(program.n_groups) : 0),
          blocks((2 * groups + BLOCK - 1) / BLOCK),
          stride(blocks * BLOCK)
    {
        best.grow(stride);
        work.grow(stride);
        std::fill_n(seen.grow(program.meetings + 1), program.meetings + 1, 0);
    }

    // Runs every start from the offset from on in one pass; true when one
    // matched, the best match of the first such start being kept. Throws
    // std::logic_error for an instruction the compiler cannot produce,
    // when a thread of a start not after the first that matched reaches
    // one.
    bool search(std::size_t from)
    {
        for (p = from;; ++p) {
            if (current->threads.empty()) {
                if (!starting())
                    break;
                p = program.next_start(text, size, p);
                if (p == size)
                    break;
            } else if (p > 0 && current->threads.size() == 1) {
                skip_loop();
            }
            ++step;
            inside = p > 0 && p < size;
            input = p < size ? text[p] : END_OF_SUBJECT;
            if (starting() && p < size && program.may_start_at(text, size, p))
                add(*current, 0, fresh_records(), false, p);
            for (visiting = 0; visiting < current->threads.size(); ++visiting)
                visit(current->threads[visiting]);
            std::swap(current, next);
            for (std::size_t i = 0; i < next->threads.size(); ++i)
                release(next->threads[i].records);
            next->clear();
            if (p == size)
                break;
        }
        if (fault_start != NO_START && fault_start <= found_start)
            invalid_code();
        return found;
    }

    // The winner's records; call after a run that found a match.
    const std::uint64_t *result() { return best.data(); }

private:
    using Op = Program::Op;

    struct Thread {
        std::uint32_t pc;
        std::uint32_t records;
        std::uint32_t link; // the previous thread of the list at pc, once indexed
        bool negate;        // only code not from the compiler sets it
        std::size_t start;
    };

    // Per code position: the last thread of the list there, valid while
    // its stamp is the list's.
    struct Head {
        std::uint64_t stamp;
        std::uint32_t last;
    };

    // The threads to run at one position. Each holds a reference to its
    // records, which nobody changes while it is in the list. Short lists
    // are searched from end to end; longer ones keep an index by code
    // position, made when they first grow long.
    struct List {
        static constexpr std::size_t INDEX_FROM = 16;

        Scratch<Thread, 32> threads;
        Scratch<Head, 64> heads; // per code position, once indexed
        std::uint64_t stamp = 0;
        bool indexed = false;

        void clear()
        {
            threads.clear();
            indexed = false;
        }
    };

    // Whether new starts still join: none after a match or a fault.
    bool starting() const { return !found && fault_start == NO_START; }

    // New records, no group matched, with one reference.
    std::uint32_t fresh_records()
    {
        const std::uint32_t fresh = new_records();
        std::uint64_t *r = records(fresh);
        std::fill_n(r, stride, 0);
        for (std::size_t g = 0; g < groups; ++g)
            r[2 * g + 1] = UNMATCHED;
        return fresh;
    }

    // A lone thread in a loop over one byte test («[0-9]+», «[a-z_]*»)
    // comes back to the same state at every byte the test takes, as long as
    // what follows the loop takes no byte there and a new start there would
    // only join the loop behind it. Those steps are skipped: p becomes the
    // first that is not such a step. What follows the loop may have ended a
    // match at the skipped steps; then it ends a longer one, which outranks
    // them, at the step that comes next.
    void skip_loop()
    {
        const Thread &t = current->threads[0];
        const Op &fork = ops[t.pc];
        if (!fork.loop || t.negate)
            return;
        std::uint32_t skipped = fork.passes_by;
        if (starting()) {
            if (records(t.records)[1] != UNMATCHED)
                return;
            skipped = fork.passes_by_starting;
        }
        const Program::ByteSet &bytes = sets[skipped];
        while (p < size && bytes.has(text[p]))
            ++p;
    }

    // Whether a thread starting at pc can go on at a byte inside the
    // subject: take it, or reach the end of the pattern.
    bool can_go_on(std::size_t pc, unsigned byte) const
    {
        const Op &op = ops[pc];
        return op.ends_inside || sets[op.inside].has(byte);
    }

    bool dead(std::size_t pc) const { return inside && !can_go_on(pc, input); }

    bool passes(const Op &test, bool negate) const
    {
        return p < size && sets[test.target].has(input) != (negate && !test.folded);
    }

    std::uint64_t *records(std::uint32_t r) { return words.data() + r * stride; }

    // New records with one reference and unspecified contents.
    std::uint32_t new_records()
    {
        if (!unused.empty()) {
            const std::uint32_t r = unused.pop();
            refs[r] = 1;
            return r;
        }
        words.grow(stride);
        *refs.grow(1) = 1;
        return static_cast<std::uint32_t>(refs.size() - 1);
    }

    void release(std::uint32_t r)
    {
        if (--refs[r] == 0)
            *unused.grow(1) = r;
    }

    // Whether thread i of a list can stand for a new thread at pc with
    // records r, or r can take its place; false when both must run.
    bool covers(List &l, std::uint32_t i, std::size_t pc, std::uint32_t &r, bool negate,
                std::size_t start)
    {
        Thread &t = l.threads[i];
        if (t.pc != pc || t.negate != negate)
            return false;
        if (t.start != start) {
            // The earlier start matches wherever the later could, unless
            // it has ended group 0 already (only code not from the
            // compiler goes on after that).
            if (t.start < start) {
                if (records(t.records)[1] != UNMATCHED)
                    return false;
                release(r);
                return true;
            }
            if (records(r)[1] != UNMATCHED || (&l == current && i <= visiting))
                return false;
            release(t.records);
            t.records = r;
            t.start = start;
            return true;
        }
        if (t.records == r) {
            release(r);
            return true;
        }
        switch (compare_records(records(t.records), records(r), groups)) {
        case Order::SAME:
        case Order::FIRST:
            release(r);
            return true;
        case Order::SECOND:
            // A thread already run has spread its paths; the new one must
            // run too.
            if (&l == current && i <= visiting)
                return false;
            release(t.records);
            t.records = r;
            return true;
        case Order::OPEN:
            break;
        }
        return false;
    }

    void link(List &l, std::uint32_t i)
    {
        Head &head = l.heads[l.threads[i].pc];
        if (head.stamp != l.stamp)
            head = {l.stamp, NONE};
        l.threads[i].link = head.last;
        head.last = i;
    }

    // Appends a thread at pc, handing it one reference to r, unless the
    // list holds an equal or a better one; a worse one not yet run is
    // replaced.
    void add(List &l, std::size_t pc, std::uint32_t r, bool negate, std::size_t start)
    {
        if (l.threads.empty())
            *l.threads.grow(1) = {static_cast<std::uint32_t>(pc), r, NONE, negate, start};
        else
            add_to_some(l, pc, r, negate, start);
    }

    void add_to_some(List &l, std::size_t pc, std::uint32_t r, bool negate, std::size_t start)
    {
        const auto count = static_cast<std::uint32_t>(l.threads.size());
        if (!l.indexed) {
            for (std::uint32_t i = 0; i < count; ++i)
                if (covers(l, i, pc, r, negate, start))
                    return;
        } else if (l.heads[pc].stamp == l.stamp) {
            for (std::uint32_t i = l.heads[pc].last; i != NONE; i = l.threads[i].link)
                if (covers(l, i, pc, r, negate, start))
                    return;
        }
        *l.threads.grow(1) = {static_cast<std::uint32_t>(pc), r, NONE, negate, start};
        if (l.indexed) {
            link(l, count);
        } else if (count + 1 == List::INDEX_FROM) {
            if (l.heads.empty())
                std::fill_n(l.heads.grow(positions), positions, Head{0, NONE});
            l.stamp = ++stamps;
            l.indexed = true;
            for (std::uint32_t i = 0; i <= count; ++i)
                link(l, i);
        }
    }

    // Keeps the records of a thread from start that matched, group 0
    // ending at end, when they are the best so far: the earlier start wins,
    // then the ranking.
    void reached_end(const std::uint64_t *r, std::uint64_t end, std::size_t start)
    {
        if (found) {
            const std::uint64_t *b = best.data();
            const bool better = start != found_start ? start < found_start
                : r[0] != b[0]                       ? r[0] < b[0]
                : end != b[1]                        ? end > b[1]
                                                     : group_better(r + 2, b + 2, groups - 1);
            if (!better)
                return;
        }
        found = true;
        found_start = start;
        copy_records(r, best.data(), blocks);
        best[1] = end;
    }

    // The records of a visiting thread: those of its list entry, read in
    // place, until it first writes; from then on a working copy, which
    // becomes shared records only when it parks or forks. A thread that
    // dies, as most do, allocates nothing.
    class Visit {
    public:
        Visit(Matcher &m, std::uint32_t r, std::size_t start): m(m), base(r), start(start) {}

        std::uint64_t get(std::size_t word) { return words()[word]; }

        void set(std::size_t word, std::uint64_t value)
        {
            if (!dirty) {
                copy_records(m.records(base), m.work.data(), m.blocks);
                dirty = true;
            }
            m.work[word] = value;
        }

        // A reference to the current records, for a new holder.
        std::uint32_t share()
        {
            settle();
            ++m.refs[base];
            return base;
        }

        // A reference for a new holder; the visit ends.
        std::uint32_t hand_over()
        {
            settle();
            if (borrowed)
                ++m.refs[base];
            borrowed = true;
            return base;
        }

        // Group 0 ends at end.
        void matched(std::uint64_t end) { m.reached_end(words(), end, start); }

        void end()
        {
            if (!borrowed)
                m.release(base);
        }

    private:
        const std::uint64_t *words() { return dirty ? m.work.data() : m.records(base); }

        void settle()
        {
            if (!dirty)
                return;
            if (!borrowed)
                m.release(base);
            base = m.new_records();
            copy_records(m.work.data(), m.records(base), m.blocks);
            borrowed = false;
            dirty = false;
        }

        Matcher &m;
        std::uint32_t base;

    public:
        const std::size_t start;

    private:
        bool borrowed = true; // base is the list entry's, without a reference of its own
        bool dirty = false;   // the records are in the working copy
    };

    // A new thread at pc in this step; one that starts with a byte test
    // takes it at once.
    void fork(std::size_t pc, Visit &v)
    {
        const Op &op = ops[pc];
        if (op.kind == Program::TEST) {
            if (passes(op, false))
                add(*next, op.next, v.share(), false, v.start);
        } else if (!dead(pc)) {
            add(*current, pc, v.share(), false, v.start);
        }
    }

    // Executes a thread of the current list until it parks in the next
    // list after a byte test or dies. A thread that reaches an instruction
    // the compiler cannot produce dies and marks its start as faulty.
    //
    // Where paths meet, the first thread of a step to arrive goes on; any
    // later one goes on as a new thread of the list, so that of those that
    // arrive with equal records only one runs the rest of the code.
    // Otherwise each path through «(|a){9000}» would run all the copies
    // after it.
    void visit(const Thread t)
    {
        if ((found && t.start > found_start) || t.start >= fault_start)
            return;
        Visit v(*this, t.records, t.start);
        std::size_t pc = t.pc;
        bool negate = t.negate;
        for (bool first = true;; first = false) {
            const Op &op = ops[pc];
            if (op.meet) {
                if (seen[op.meet] == step && !first) {
                    add(*current, pc, v.hand_over(), negate, v.start);
                    return;
                }
                seen[op.meet] = step;
            }
            switch (op.kind) {
            case Program::CODE_END:
                v.end();
                return;
            case Program::GOTO:
                if (op.target <= pc) {
                    // A loop: go on as a new thread, so that it ends.
                    add(*current, op.target, v.hand_over(), negate, v.start);
                    return;
                }
                pc = op.target;
                continue;
            case Program::FORK:
                fork(op.target, v);
                pc = op.next;
                if (!negate && dead(pc)) {
                    v.end();
                    return;
                }
                continue;
            case Program::OPEN_GROUP: {
                const std::size_t word = 2 * op.group;
                if (v.get(word + 1) == UNMATCHED && v.get(word) != p)
                    v.set(word, p);
                pc = op.next;
                continue;
            }
            case Program::CLOSE_GROUP:
                if (v.get(2 * op.group + 1) == UNMATCHED) {
                    if (op.group == 0) {
                        v.matched(p);
                        // The last instruction, always so in compiled code.
                        if (ops[op.next].kind == Program::CODE_END) {
                            v.end();
                            return;
                        }
                    }
                    v.set(2 * op.group + 1, p);
                }
                pc = op.next;
                continue;
            case Program::SET_NEGATE:
                negate = true;
                pc = op.next;
                continue;
            case Program::AT_BEGIN:
            case Program::AT_END:
                if ((op.kind == Program::AT_BEGIN ? p == 0 : p == size) == negate) {
                    v.end();
                    return;
                }
                negate = false;
                pc = op.next;
                continue;
            case Program::TEST:
                // The thread goes on at the next position, where there is
                // one.
                if (passes(op, negate))
                    add(*next, op.next, v.hand_over(), false, v.start);
                else
                    v.end();
                return;
            case Program::INVALID:
                fault_start = std::min(fault_start, v.start);
                v.end();
                return;
            }
        }
    }

    const Program &program;
    const Op *ops;
    std::size_t positions;
    const Program::ByteSet *sets;
    const unsigned char *text;
    std::size_t size;
    std::size_t groups;
    std::size_t blocks; // of one thread's records
    std::size_t stride; // words of one thread's records

    // The step: its position, input (a byte or END_OF_SUBJECT) and whether
    // it lies strictly inside the subject.
    std::size_t p = 0;
    unsigned input = 0;
    bool inside = false;
    std::size_t visiting = 0; // the thread of the current list being run

    // Records by number, stride words each, with their reference counts.
    Scratch<std::uint64_t, 256> words;
    Scratch<std::uint32_t, 32> refs;
    Scratch<std::uint32_t, 32> unused;

    Scratch<std::uint64_t, 32> best; // the best match so far, once found
    Scratch<std::uint64_t, 32> work; // the records of a visiting thread that wrote
    bool found = false;
    std::size_t found_start = NO_START; // once found
    std::size_t fault_start = NO_START; // the first start that reached invalid code

    // Per place where paths meet, the last step a thread passed.
    Scratch<std::uint64_t, 64> seen;
    std::uint64_t step = 0;

    List lists[2];
    List *current = &lists[0];
    List *next = &lists[1];
    std::uint64_t stamps = 0;
};

// Runs code with a one-pass table start by start, each start as one
// thread, and takes the first that matches: a start that fails before the
// first that matches cannot match. Those failed runs may cover the same
// bytes again and again («a*b» over "aaaa"), so their bytes are counted;
// beyond a budget that grows with the offset, the run gives up and leaves
// the rest to the general matcher, which stays linear.
class Regex::TableMatcher {
public:
    TableMatcher(const Program &program, const std::string &subject)
        : program(program),
          table(program.one_pass),
          text(reinterpret_cast<const unsigned char *>(subject.data())),
          size(subject.size()),
          groups(static_cast<std::size_t>(program.n_groups))
    {
    }

    // True when a start matched. Otherwise from is the size when none
    // matches, or the start at which the table gave up.
    [[gnu::always_inline]] bool search(std::size_t &from)
    {
        if (program.anchored) {
            // One start: no budget.
            from = size;
            return program.may_start_at(text, size, 0) && run(0, size) == Outcome::MATCHED;
        }
        const std::size_t first = program.may_start_at(text, size, 0) ? 0 : program.next_start(text, size, 1);
        for (std::size_t s = first; s < size;
             s = program.next_start(text, size, s + 1)) {
            const std::size_t allowance = BUDGET + s > spent ? BUDGET + s - spent : 0;
            const std::size_t stop = size - s > allowance ? s + allowance : size;
            switch (run(s, stop)) {
            case Outcome::MATCHED:
                return true;
            case Outcome::GAVE_UP:
                from = s;
                return false;
            case Outcome::FAILED:
                break;
            }
        }
        from = size;
        return false;
    }

    const std::uint64_t *result() const { return winner; }

private:
    using OnePass = Program::OnePass;
    enum class Outcome { MATCHED, FAILED, GAVE_UP };

    // Bytes the failed starts may run beyond their offsets.
    static constexpr std::size_t BUDGET = 256;

    // Runs one start until it dies, reaches the end, or reaches stop
    // before the end. A state is known by the place of its row.
    [[gnu::always_inline]] Outcome run(std::size_t start, std::size_t stop)
    {
        for (std::size_t g = 0; g < groups; ++g) {
            records[2 * g] = 0;
            records[2 * g + 1] = UNMATCHED;
        }
        found = false;
        pending = false;
        const std::uint32_t *const steps = table.steps.data();
        const std::uint8_t *const byte_class = table.byte_class;
        const std::uint8_t *const keep_flags = table.keep_flags.data();
        const std::uint32_t first = start == 0 ? 0 : 1;
        std::uint32_t row = first << table.row_shift;
        bool matches = table.states[first].match != OnePass::NONE;
        std::size_t p = start;
        for (;; ++p) {
            if (p == stop) {
                if (p < size) {
                    spent += p - start;
                    return Outcome::GAVE_UP;
                }
                const std::uint32_t end = table.states[row >> table.row_shift].end;
                if (end != OnePass::NONE) {
                    if (table.latest_wins)
                        note_match(end, p);
                    else
                        matched(end, p);
                }
                break;
            }
            if (matches)
                matched_in(row, p);
            const std::uint32_t at = row + byte_class[text[p]];
            const std::uint32_t step = steps[at];
            if (step == 0)
                break;
            if (step & OnePass::WRITES) {
                settle();
                apply(table.step_writes[at], records, p);
            }
            row = OnePass::row_of(step);
            matches = step & OnePass::MATCHES;
            if (step & OnePass::STAYS) {
                // The bytes it keeps, each a match when it matches: only
                // the last can be the best.
                const std::uint8_t *const keeps = keep_flags + (step >> OnePass::KEEPS << 8);
                std::size_t q = p + 1;
                while (q < stop && keeps[text[q]])
                    ++q;
                if (matches && q > p + 1)
                    matched_in(row, q - 1);
                p = q - 1;
            }
        }
        spent += p - start + 1;
        // The records go no further: a match noted last is made in them.
        winner = best;
        if (pending) {
            apply(pending_list, records, pending_at);
            winner = records;
        }
        return found ? Outcome::MATCHED : Outcome::FAILED;
    }

    // Applies the writes of a step or a match at p.
    void apply(std::uint32_t writes, std::uint64_t *r, std::uint64_t p) const
    {
        if (writes & OnePass::LISTED) {
            write(writes & ~OnePass::LISTED, r, p);
        } else {
            r[writes & 0xffff] = p;
            r[writes >> 16] = p;
        }
    }

    // Applies a list of group writes at p: a group that has not matched
    // takes a begin or an end.
    void write(std::uint32_t list, std::uint64_t *r, std::uint64_t p) const
    {
        const std::uint32_t *w = table.writes.data() + list;
        const std::uint32_t *const end = w + 1 + (*w & ~OnePass::TESTED);
        if (!(*w & OnePass::TESTED)) {
            while (++w != end)
                r[*w >> 1] = p;
            return;
        }
        while (++w != end)
            if (!(*w & 1) || r[*w >> 1 | 1] == UNMATCHED)
                r[*w >> 1] = p;
    }

    // The start's thread reaches the end of the pattern at p, inside the
    // subject, from the state whose row is at row. When the latest match
    // wins, only where is noted: the records are made when they are
    // about to change, or at the end.
    void matched_in(std::uint32_t row, std::uint64_t p)
    {
        const std::uint32_t list = table.states[row >> table.row_shift].match;
        if (table.latest_wins)
            note_match(list, p);
        else
            matched(list, p);
    }

    void note_match(std::uint32_t list, std::uint64_t p)
    {
        found = pending = true;
        pending_list = list;
        pending_at = p;
    }

    // The same with the writes on the way.
    void matched(std::uint32_t list, std::uint64_t p)
    {
        settle();
        std::uint64_t candidate[2 * OnePass::MAX_GROUPS + 1];
        std::copy_n(records, 2 * groups, candidate);
        apply(list, candidate, p);
        if (found) {
            const bool better = candidate[0] != best[0] ? candidate[0] < best[0]
                : candidate[1] != best[1]               ? candidate[1] > best[1]
                                                        : group_better(candidate + 2, best + 2, groups - 1);
            if (!better)
                return;
        }
        found = true;
        std::copy_n(candidate, 2 * groups, best);
    }

    void settle()
    {
        if (!pending)
            return;
        pending = false;
        std::copy_n(records, 2 * groups, best);
        apply(pending_list, best, pending_at);
    }

    const Program &program;
    const OnePass &table;
    const unsigned char *text;
    std::size_t size;
    std::size_t groups;
    std::size_t spent = 0; // bytes run by failed starts

    std::uint64_t records[2 * OnePass::MAX_GROUPS + 1]; // and the spare word
    std::uint64_t best[2 * OnePass::MAX_GROUPS + 1];
    bool found = false;
    const std::uint64_t *winner = best;
    bool pending = false; // the best match is the records with these writes
    std::uint32_t pending_list = 0;
    std::uint64_t pending_at = 0;
};

namespace {

// Per thread, the storage of one dropped result. Trivially destructible,
// so that results dropped while the thread's objects are destroyed still
// find it; the drain frees what it holds when the thread ends.
struct Spare {
    using Records = std::vector<RegMatch::Group>;
    enum State: unsigned char {
        UNUSED, // nothing kept yet, the drain not set up
        EMPTY,  // nothing kept
        HELD,   // bytes hold the records
        ENDED,  // the thread's drain has run
    };
    alignas(Records) unsigned char bytes[sizeof(Records)] = {};
    State state = UNUSED;

    Records &records() { return *std::launder(reinterpret_cast<Records *>(bytes)); }
};

// Made before the thread runs, so that reaching it needs no test.
constinit thread_local Spare spare;

struct Drain {
    ~Drain()
    {
        if (spare.state == Spare::HELD)
            spare.records().~vector();
        spare.state = Spare::ENDED;
    }
};

// Storage beyond this many records is not kept.
constexpr std::size_t KEPT_RECORDS = 16;

// The room of a text held in place.
const std::size_t LOCAL_TEXT = std::string().capacity();

// A group's text: nearly always short. One no longer than the kept text it
// replaces is written in place without a call (growing would fill it first).
[[gnu::always_inline]] inline void set_text(std::string &str, const char *from, std::size_t n)
{
    if (n > 16 || n > str.size()) {
        str.assign(from, n);
        return;
    }
    if (n != str.size())
        str.resize(n);
    char *to = str.data();
    if (n >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace

void RegMatch::keep_storage()
{
    Spare &s = spare;
    if (s.state != Spare::EMPTY) {
        if (s.state != Spare::UNUSED)
            return;
        thread_local Drain drain;
        (void)drain;
        s.state = Spare::EMPTY;
    }
    if (groups.capacity() > KEPT_RECORDS)
        return;
    // The records stay as they are, to be overwritten; long texts go.
    for (Group &g: groups)
        if (g.str.capacity() > LOCAL_TEXT)
            std::string().swap(g.str);
    new (s.bytes) Spare::Records(std::move(groups));
    s.state = Spare::HELD;
}

// The storage the thread kept, if any.
[[gnu::always_inline]] static inline Spare::Records take_spare()
{
    Spare &s = spare;
    if (s.state != Spare::HELD)
        return {};
    s.state = Spare::EMPTY;
    // Moving leaves the kept vector empty, so its place is reused without
    // destroying it.
    return std::move(s.records());
}

// Inlined into the matchers: a call costs as much as a short match.
[[gnu::always_inline]] inline RegMatch::RegMatch(const std::string &subject, const std::uint64_t *records,
                                                 std::size_t count)
    : groups(take_spare())
{
    if (groups.size() != count)
        groups.resize(count);
    Group *const out = groups.data();
    const char *const text = subject.data();
    for (std::size_t g = 0; g < count; ++g) {
        Group &r = out[g];
        // One word at a time: the matcher has just written them so, and a
        // wider read would wait until those writes reach the cache.
        const volatile std::uint64_t *pair = records + 2 * g;
        const std::uint64_t begin = pair[0], end = pair[1];
        if (end == UNMATCHED) {
            r.match = false;
            r.begin = r.end = r.length = 0;
            r.str.clear();
            continue;
        }
        r.match = true;
        r.begin = begin;
        r.end = end;
        r.length = end - begin;
        set_text(r.str, text + begin, end - begin);
    }
}

// All starts from the offset from on in one pass; apart, so that the
// table's path keeps a small frame.
[[gnu::noinline]] RegMatch Regex::match_all(const Program &decoded, const std::string &subject,
                                            std::size_t from, std::size_t count)
{
    Matcher matcher(decoded, subject);
    if (matcher.search(from))
        return RegMatch(subject, matcher.result(), count);
    return {};
}

// The usual path, a start at a time through the table, made inline.
[[gnu::always_inline]] inline RegMatch Regex::match_decoded(const Program &decoded,
                                                            const std::string &subject)
{
    const std::size_t count = decoded.n_groups > 0 ? static_cast<std::size_t>(decoded.n_groups) : 0;
    std::size_t from = 0;
    if (decoded.one_pass.usable) {
        TableMatcher table(decoded, subject);
        if (table.search(from))
            return RegMatch(subject, table.result(), count);
        if (from == subject.size())
            return {};
    }
    return match_all(decoded, subject, from, count);
}

RegMatch Regex::match(const std::string &subject) const
{
    if (subject.empty())
        return {};
    const Program *decoded = program.get();
    if (!decoded || decoded->n_groups != n_groups || !same_bytes(decoded->code, code))
        return match_redecoded(subject);
    return match_decoded(*decoded, subject);
}

// Fields changed since construction are decoded for the call; apart, so
// that the usual path holds nothing to clean up.
[[gnu::noinline]] RegMatch Regex::match_redecoded(const std::string &subject) const
{
    const Program decoded(code, n_groups);
    return match_decoded(decoded, subject);
}

const RegMatch::Group &RegMatch::group(std::uint32_t n) const
{
    if (n >= groups.size())
        throw std::out_of_range("RegMatch::group");
    return groups[n];
}

} // namespace Orv
