// The regular-expression compiler and matcher. The first byte of the input
// is the length of the pattern that follows (cut to what there is); the
// rest is the subject. A pattern may only be refused with bad_regex; a
// match must describe the subject it was made on.

#include "invariant.h"
#include "strings/regex.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr double max_work = 1 << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return -1;
    const std::size_t n = data[0] < size - 1 ? data[0] : size - 1;
    const std::string pattern(reinterpret_cast<const char *>(data) + 1, n);
    const std::string subject(reinterpret_cast<const char *>(data) + 1 + n, size - 1 - n);

    std::unique_ptr<Orv::Regex> regex;
    try {
        regex = std::make_unique<Orv::Regex>(pattern);
    } catch (const Orv::bad_regex &) {
        return 0;
    }
    // The listing formats a line per instruction: short code suffices.
    if (regex->code.size() <= 4096)
        regex->disassemble();
    // Matching is one pass over the subject with about one thread per code
    // position: its cost grows with the code times the subject, which
    // bounds of a few bytes make large («(x|yz){3000}» is 54 KB of code).
    // Beyond this budget only the compiler is tried.
    if (static_cast<double>(regex->code.size()) * subject.size() > max_work)
        return 0;
    const Orv::RegMatch match = regex->match(subject);
    // More than 16 groups take the general matcher rather than the one for
    // code whose starts never have two ways on; the added groups never take
    // part, and the others must agree.
    if (regex->n_groups <= 16) {
        Orv::Regex wide = *regex;
        wide.n_groups = 17;
        const Orv::RegMatch general = wide.match(subject);
        if (static_cast<bool>(general) != static_cast<bool>(match))
            OrvFuzz::broken("the matchers disagree on a match");
        for (std::uint32_t i = 0; match && i < match.size(); ++i) {
            const Orv::RegMatch::Group &a = match.group(i), &b = general.group(i);
            if (a.match != b.match || a.begin != b.begin || a.end != b.end)
                OrvFuzz::broken("the matchers disagree on a group");
        }
    }
    if (!match)
        return 0;
    if (subject.empty())
        OrvFuzz::broken("an empty subject matched");
    if (match.size() != static_cast<std::size_t>(regex->n_groups) || !match.group(0).match)
        OrvFuzz::broken("match records");
    for (std::uint32_t i = 0; i < match.size(); ++i) {
        const Orv::RegMatch::Group &g = match.group(i);
        if (!g.match) {
            if (g.begin != 0 || g.end != 0 || g.length != 0 || !g.str.empty())
                OrvFuzz::broken("a group that took no part has a place");
            continue;
        }
        if (g.begin > g.end || g.end > subject.size() || g.length != g.end - g.begin ||
            g.str != subject.substr(g.begin, g.length))
            OrvFuzz::broken("a group outside the subject");
    }
    return 0;
}
