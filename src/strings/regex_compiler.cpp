/*
 * Compiles a pattern into Regex byte code by recursive descent. compile handles one level: it
 * first scans ahead to find where the level ends. It then either splits the level at its top-level
 * '|' and compiles each branch again with branch set, or walks it atom by atom with parse_atom and
 * parse_repeat. For each atom it copies the atom's code once per required pass and adds ND_JUMP
 * forks for optional passes. parse_atom recurses into compile for a group, and parse_brackets
 * turns a set into one byte, one range or a 32-byte mask. The constructor compiles the whole
 * pattern as group 0 and then builds the shared Program from the finished code.
 */
#include "strings/regex.h"
#include "strings/regex_program.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Orv {

namespace {

// A max of this value means no upper bound, so «{2,65535}» compiles like «{2,}».
constexpr unsigned UNLIMITED = 65535;
// Group operands are 16 bits; parse_atom refuses a new group once the count has reached this.
constexpr std::int32_t MAX_GROUP = 65535;
// The most code one sequence may take. Bounds nest and multiply: without a
// limit «((a{1000}){1000}){1000}» would ask for a gigabyte of code.
constexpr std::uint64_t MAX_CODE = 1 << 20;
// Groups compile recursively, and each level scans the rest of the pattern:
// a bound keeps the stack and the time in reason.
constexpr unsigned MAX_DEPTH = 1000;

// Low byte first, the order in which the matcher reads 16-bit operands.
void put_u16(std::string &code, unsigned value)
{
    code += static_cast<char>(value & 0xff);
    code += static_cast<char>((value >> 8) & 0xff);
}

void put_op(std::string &code, Regex::Opcode op)
{
    code += static_cast<char>(op);
}

void put_group(std::string &code, Regex::Opcode op, std::int32_t group)
{
    put_op(code, op);
    put_u16(code, static_cast<unsigned>(group));
}

// Code that cannot be jumped over with 16 bits would jump somewhere else.
void put_jump(std::string &code, Regex::Opcode op, long offset, const std::string &pattern,
              std::string::const_iterator where)
{
    // The offset is checked as a signed long before it is cut to 16 bits: -3 is stored as 0xFFFD,
    // while 40000 throws instead of turning into a backward jump.
    if (offset < INT16_MIN || offset > INT16_MAX)
        throw bad_regex("pattern too large", pattern, where);
    put_op(code, op);
    put_u16(code, static_cast<unsigned>(offset) & 0xffff);
}

// A run of decimal digits; an empty run is 0. False when above 65535.
bool read_number(const std::string &pattern, std::string::const_iterator &cur, unsigned &value)
{
    value = 0;
    bool fits = true;
    for (; cur != pattern.end() && *cur >= '0' && *cur <= '9'; ++cur) {
        // Once the value passes 65535, digits are still consumed but no longer added, so the value
        // stays below ten times 65535 plus 9 and the cursor still ends after the whole run.
        if (fits)
            value = value * 10 + static_cast<unsigned>(*cur - '0');
        if (value > UNLIMITED)
            fits = false;
    }
    return fits;
}

} // namespace

Regex::Regex(const std::string &pattern)
{
    Cursor cur = pattern.begin();
    code = compile(pattern, cur, n_groups, false, 0);
    // compile counts only opened parentheses; group 0, the whole match, adds one, so «(a)(b)»
    // gives 3.
    n_groups += 1;
    program = std::make_shared<const Program>(code, n_groups);
}

std::string Regex::compile(const std::string &pattern, Cursor &cur, std::int32_t &groups,
                           bool branch, unsigned depth)
{
    // Taken before any nested group raises the count; a branch never uses it, since only a whole
    // level writes GROUP_BEGIN and GROUP_END.
    const std::int32_t group = groups;

    // Find where this level ends before generating anything, so that the
    // top level reports every unbalanced parenthesis first.
    enum { OUTSIDE, SET_FIRST, SET_AFTER_CARET, SET } bracket = OUTSIDE;
    bool escape = false;
    bool alternatives = false;
    std::vector<Cursor> open;
    Cursor end = cur;
    // Brackets and escapes are tracked so that '(', ')' and '|' inside a set or after a backslash
    // are not counted; the byte after '[' or '[^' is skipped so that a leading ']' stays literal.
    for (; end != pattern.end(); ++end) {
        const char c = *end;
        if (escape) {
            escape = false;
            continue;
        }
        if (bracket == SET_FIRST) {
            bracket = c == '^' ? SET_AFTER_CARET : SET;
            continue;
        }
        if (bracket == SET_AFTER_CARET) {
            bracket = SET;
            continue;
        }
        if (bracket == SET) {
            if (c == ']')
                bracket = OUTSIDE;
            continue;
        }
        if (c == '\\') {
            escape = true;
        } else if (c == '(') {
            open.push_back(end);
        } else if (c == ')') {
            // Only a nested level scans with groups above 0, because parse_atom counts its group
            // first; there the ')' closes the level, while at the top level it has no partner.
            if (!open.empty())
                open.pop_back();
            else if (groups != 0)
                break;
            else
                throw bad_regex("unmatched ')'", pattern, end);
        } else if (c == '|' && open.empty()) {
            // A branch stops before the '|' and leaves it to the caller's loop; a whole level only
            // notes that it must split.
            if (branch)
                break;
            alternatives = true;
        } else if (c == '[') {
            bracket = SET_FIRST;
        }
    }
    // Reported after the whole scan, at the last unclosed one: «((a» points at the second '('.
    if (!open.empty())
        throw bad_regex("unmatched '('", pattern, open.back());

    std::string out;
    if (!branch)
        put_group(out, GROUP_BEGIN, group);

    if (alternatives) {
        const Cursor first = cur;
        std::vector<std::string> branches;
        for (;;) {
            // Each branch compile leaves the cursor on the '|' or the end that stopped it.
            branches.push_back(compile(pattern, cur, groups, true, depth));
            if (cur == end || *cur != '|')
                break;
            ++cur;
        }
        // The forks come first, the thread itself falls into the first
        // branch; each branch but the last jumps to the end.
        const long n = static_cast<long>(branches.size());
        long before = 0; // bytes of the branches before branch k
        for (long k = 1; k < n; ++k) {
            before += static_cast<long>(branches[k - 1].size());
            // From fork k to branch k lie the forks after it, 3*(n-1-k) bytes, and branches 0 to
            // k-1, each with its 3-byte jump, 3*k; the sum is 3*(n-1) plus before for every k.
            // With n = 2 there is one fork of 3 plus the size of branch 0.
            put_jump(out, ND_JUMP, 3 * (n - 1) + before, pattern, first);
        }
        long after = before + static_cast<long>(branches.back().size());
        for (long k = 0; k < n; ++k) {
            out += branches[k];
            // after now holds the bytes of the branches behind k; the jump also skips their n-2-k
            // jumps, so with n = 3 the jump after branch 0 covers b1, b2 and one jump.
            after -= static_cast<long>(branches[k].size());
            if (k < n - 1)
                put_jump(out, JUMP, after + 3 * (n - 2 - k), pattern, first);
        }
    } else {
        while (cur < end) {
            const Cursor atom_pos = cur;
            const std::string atom = parse_atom(pattern, cur, groups, depth);
            unsigned min = 1, max = 1;
            parse_repeat(pattern, cur, min, max);
            const long size = static_cast<long>(atom.size()) + 3; // a copy with its jump
            const std::uint64_t length = atom.size();
            // Counted before anything is appended, in 64 bits so that a large min times a long
            // atom cannot wrap: «a{2,4}» with a 2-byte atom adds 2*2 + 2*5 = 14 bytes.
            const std::uint64_t grows = min * length + (max != UNLIMITED ? (max - min) * (length + 3)
                                                        : min == 0       ? length + 6
                                                                         : 3);
            if (out.size() + grows > MAX_CODE)
                throw bad_regex("pattern too large", pattern, atom_pos);

            for (unsigned i = 0; i < min; ++i)
                out += atom;
            if (max == UNLIMITED) {
                // «a*» becomes a fork past the atom and the back fork (size bytes), the atom, and
                // a fork back by size to that atom's start; with min above 0 the back fork returns
                // to the start of the last required copy.
                if (min == 0) {
                    put_jump(out, ND_JUMP, size, pattern, atom_pos);
                    out += atom;
                }
                put_jump(out, ND_JUMP, -size, pattern, atom_pos);
            } else {
                for (unsigned i = min; i < max; ++i) {
                    // Each optional copy starts with a fork to the end of all optional copies:
                    // this atom and the max-i-1 fork-and-atom pairs behind it take (max-i)*size -
                    // 3 bytes, so «a?» with a 2-byte atom gets offset 2.
                    put_jump(out, ND_JUMP, static_cast<long>(max - i) * size - 3, pattern,
                             atom_pos);
                    out += atom;
                }
            }
        }
    }

    if (!branch)
        put_group(out, GROUP_END, group);
    // The caller resumes where this level ended: at the '|' for a branch, at the group's ')',
    // which parse_atom steps over, or at the end of the pattern.
    cur = end;
    return out;
}

std::string Regex::parse_atom(const std::string &pattern, Cursor &cur, std::int32_t &groups,
                              unsigned depth)
{
    std::string out;
    if (cur == pattern.end())
        return out;
    switch (*cur) {
    case '\\':
        // Any byte after a backslash, a letter included, matches itself; both bytes are consumed
        // here, so the shared step below is skipped.
        if (cur + 1 == pattern.end())
            throw bad_regex("stray backslash", pattern, cur);
        put_op(out, MATCH_CHAR);
        out += cur[1];
        cur += 2;
        return out;
    case ')':
    // A bound byte here has no atom before it, as in «*a», or follows a bound, as in «a**», since
    // parse_repeat takes only one.
    case '*':
    case '+':
    case '?':
    case '{':
    case '|':
    case '}':
        throw bad_regex("invalid atom", pattern, cur);
    case '[':
        return parse_brackets(pattern, cur);
    case '.':
        put_op(out, MATCH_ANY);
        break;
    case '^':
        put_op(out, MATCH_BEGIN);
        break;
    case '$':
        put_op(out, MATCH_END);
        break;
    case '(':
        // Beyond 16 bits group numbers would wrap onto other groups.
        if (groups >= MAX_GROUP)
            throw bad_regex("too many groups", pattern, cur);
        if (depth >= MAX_DEPTH)
            throw bad_regex("groups nested too deeply", pattern, cur);
        // Numbered when its '(' is reached, before its inner groups, so «(a(b))(c)» gives 1, 2 and
        // 3.
        ++groups;
        ++cur;
        out = compile(pattern, cur, groups, false, depth + 1);
        break; // the cursor is at the ')'
    default:
        put_op(out, MATCH_CHAR);
        out += *cur;
        break;
    }
    // Steps past the one-byte atom or the group's closing ')'.
    ++cur;
    return out;
}

bool Regex::parse_repeat(const std::string &pattern, Cursor &cur, unsigned &min, unsigned &max)
{
    if (cur == pattern.end())
        return false;
    switch (*cur) {
    case '*':
        min = 0;
        max = UNLIMITED;
        break;
    case '+':
        max = UNLIMITED;
        break;
    case '?':
        min = 0;
        break;
    case '{': {
        const Cursor brace = cur;
        ++cur;
        bool fits = read_number(pattern, cur, min);
        // Empty numbers read as 0: «{,3}» is 0 to 3 passes and «{}» exactly zero, which adds no
        // code.
        if (cur != pattern.end() && *cur == ',') {
            ++cur;
            if (cur != pattern.end() && *cur == '}') {
                max = UNLIMITED;
            } else {
                fits = read_number(pattern, cur, max) && fits;
                // A max below min fails, as in «{3,2}».
                if (max < min)
                    fits = false;
            }
        } else {
            max = min;
        }
        // Every bound failure, a missing '}' at the end of the pattern included, is reported at
        // the '{'.
        if (!fits || cur == pattern.end() || *cur != '}')
            throw bad_regex("invalid bound", pattern, brace);
        break;
    }
    default:
        return false;
    }
    ++cur;
    return true;
}

std::string Regex::parse_brackets(const std::string &pattern, Cursor &cur)
{
    const Cursor open = cur;
    ++cur;
    bool negate = false;
    if (cur != pattern.end() && *cur == '^') {
        negate = true;
        ++cur;
    }
    // A ']' first in the set is literal.
    const Cursor first = cur;
    // The search for ']' starts one past the first byte, so «[]a]» holds ']' and 'a', while «[]»
    // alone has no close.
    const Cursor close = first == pattern.end() ? first : std::find(first + 1, pattern.end(), ']');
    if (close == pattern.end())
        throw bad_regex("unmatched '['", pattern, open);

    unsigned char set[32] = {};
    auto add = [&set](unsigned byte) { set[byte >> 3] |= static_cast<unsigned char>(1u << (byte & 7)); };
    enum { SINGLE, RANGE, MIXED } kind = SINGLE;
    unsigned range_start = 0; // the last single byte, where the ranges after it start
    unsigned range_end = 0;   // the highest end of those ranges
    bool any = false;
    bool ranged = false;
    for (Cursor it = first; it != close; ++it) {
        const unsigned byte = static_cast<unsigned char>(*it);
        // A '-' that is neither first nor last joins the last single byte to the next byte; a
        // second range right after reuses that start, so «[a-c-e]» covers a to e.
        if (byte == '-' && it != first && it + 1 != close) {
            ++it;
            const unsigned end = static_cast<unsigned char>(*it);
            for (unsigned v = range_start; v <= end; ++v)
                add(v);
            // Ranges from one start make one contiguous range up to the
            // highest end.
            range_end = ranged ? std::max(range_end, end) : end;
            ranged = true;
            if (kind != MIXED)
                kind = RANGE;
            continue;
        }
        add(byte);
        // A second single byte makes the set MIXED: «[x]» stays SINGLE, «[a-z]» is RANGE, «[a-z_]»
        // becomes the 32-byte mask.
        if (any)
            kind = MIXED;
        any = true;
        range_start = byte;
        ranged = false;
    }

    std::string out;
    // NEGATE precedes whichever test is chosen, so «[^a]» is NEGATE then MATCH_CHAR a.
    if (negate)
        put_op(out, NEGATE);
    switch (kind) {
    case SINGLE:
        put_op(out, MATCH_CHAR);
        out += static_cast<char>(range_start);
        break;
    case RANGE:
        put_op(out, MATCH_RANGE);
        out += static_cast<char>(range_start);
        out += static_cast<char>(range_end);
        break;
    case MIXED:
        put_op(out, MATCH_MASK);
        out.append(reinterpret_cast<const char *>(set), sizeof set);
        break;
    }
    // The cursor ends past the ']' here, which is why parse_atom returns this result directly
    // instead of taking its shared step.
    cur = close + 1;
    return out;
}

} // namespace Orv
