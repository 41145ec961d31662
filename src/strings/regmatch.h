#pragma once
// The result of matching a regular expression: one record per group of the
// pattern (group 0 is the whole match), or nothing when it did not match.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Orv {

class Regex;

class RegMatch {
public:
    struct Group {
        bool match = false;      // the group took part in the match
        std::uint64_t begin = 0; // offsets into the subject
        std::uint64_t end = 0;
        std::uint64_t length = 0;
        std::string str;         // a copy of the group's bytes
    };

    // No match.
    RegMatch() = default;
    RegMatch(const RegMatch &) = default;
    RegMatch(RegMatch &&) noexcept = default;
    RegMatch &operator=(const RegMatch &) = default;
    RegMatch &operator=(RegMatch &&) noexcept = default;
    // Keeps the records' storage for the thread's next match: callers
    // mostly read a result and drop it before they match again.
    ~RegMatch()
    {
        if (groups.capacity() != 0)
            keep_storage();
    }

    // The match succeeded.
    explicit operator bool() const { return !groups.empty(); }

    // The number of records: the pattern's group count, or 0.
    std::size_t size() const { return groups.size(); }

    // Throws std::out_of_range "RegMatch::group" for a number not below
    // size(), so every number throws on a failed match. A group that did
    // not take part has match false, an empty str and zero positions.
    const Group &group(std::uint32_t n) const;

private:
    friend class Regex;

    // Takes the winner's records, per group its begin and its end, the end
    // all ones for a group that did not take part.
    RegMatch(const std::string &subject, const std::uint64_t *records, std::size_t count);

    void keep_storage();

    std::vector<Group> groups;
};

} // namespace Orv
