/*
 * Builds and walks the normal form of a Path. The constructor splits the input at '/' or '\' and
 * feeds each piece to add. add keeps the text and the vector of separator offsets consistent while
 * resolving "." and "..". component_at slices a component out of the text between two offsets.
 * Iterator holds a component index plus a copy of that component, and operator/=, subpath and
 * operator[] are built on it.
 */
#include "fs/path.h"

#include "strings/string_utils.h"

#include <stdexcept>

namespace Orv::FS {

namespace {

bool is_separator(char c)
{
    return c == '/' || c == '\\';
}

bool is_drive(const std::string &c)
{
    return c.size() == 2 && c[1] == ':' &&
           ((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z'));
}

[[noreturn]] void bad_index()
{
    throw std::invalid_argument("Path::operator[]");
}

} // namespace

// Iterator

Path::Iterator::Iterator(const Path *path, std::size_t position, bool at_end)
    : path(path), position(position), at_end(at_end)
{
    // An end iterator has no component to load.
    if (!at_end)
        load();
}

void Path::Iterator::load()
{
    current = path->component_at(position);
}

Path::Iterator &Path::Iterator::operator++()
{
    // Index separators.size() is the last component, so stepping from it reaches end.
    if (position == path->separators.size()) {
        at_end = true;
        current.clear();
        return *this;
    }
    ++position;
    // The bare root "\" has one separator but only one component, so index 1 is already the end;
    // this matches end(), which also uses separators.size().
    if (path->is_bare_root()) {
        at_end = true;
        current.clear();
    } else {
        load();
    }
    return *this;
}

Path::Iterator Path::Iterator::operator++(int)
{
    Iterator old = *this;
    ++*this;
    return old;
}

Path::Iterator &Path::Iterator::operator--()
{
    // Stepping back from end returns to the last component; for the bare root that is index 0, not
    // 1.
    if (at_end) {
        at_end = false;
        if (path->is_bare_root())
            --position;
    } else if (position > 0) {
        --position;
    }
    load();
    return *this;
}

Path::Iterator Path::Iterator::operator--(int)
{
    Iterator old = *this;
    --*this;
    return old;
}

// Path

Path::Path(const std::string &text)
{
    std::string::size_type pos = 0;
    while (pos < text.size()) {
        // A separator at offset 0 becomes the root component. An empty piece between two
        // separators is skipped, so "a//b" gives ".\a\b" and "/x" gives "\x".
        std::string::size_type a = text.find_first_of("/\\", pos);
        if (a == std::string::npos)
            add(text.substr(pos));
        else if (a == pos && pos == 0)
            add(text.substr(0, 1));
        else if (a > pos)
            add(text.substr(pos, a - pos));
        if (a == std::string::npos)
            break;
        pos = a + 1;
    }
}

Path::Path(const char *text)
    : Path(std::string(text))
{
}

std::string Path::first_component() const
{
    // If the first separator is at offset 0, the first component is the root "\"; for ".\a" it is
    // ".".
    return separators.empty() ? path : path.substr(0, separators.front() == 0 ? 1 : separators.front());
}

std::string Path::component_at(std::size_t position) const
{
    if (position == 0)
        return first_component();
    // For ".\a\b" with separators {1, 3}, index 1 gives "a" (offset 2, length 1) and index 2 gives
    // "b" (from offset 4 on).
    std::size_t from = separators[position - 1] + 1;
    if (position == separators.size())
        return path.substr(from);
    return path.substr(from, separators[position] - from);
}

void Path::add(const std::string &c)
{
    // A separator resets the Path to its root, keeping a drive if the first component is one;
    // otherwise it becomes "\", with its separator at offset 0.
    if (c.size() == 1 && is_separator(c[0])) {
        std::string first = empty() ? std::string() : first_component();
        separators.clear();
        if (is_drive(first)) {
            path = first;
        } else {
            path = "\\";
            separators.push_back(0);
        }
    } else if (is_drive(c)) {
        path = c;
        separators.clear();
    } else if (c == "..") {
        if (empty() || path == ".") {
            path = "..";
        } else if (is_bare_root() || (separators.empty() && is_drive(path))) {
            // Nothing lies above a root.
        } else if (component_at(separators.size()) == "..") {
            separators.push_back(path.size());
            path += "\\..";
        } else if (separators.empty()) {
            path = ".";
        } else {
            // Dropping the last component cuts the text at its separator: ".\a\b" becomes ".\a"
            // and ".\a" becomes ".". For "\a" the separator at 0 is the root's own, so "\" is
            // restored along with that separator.
            std::uint64_t last = separators.back();
            separators.pop_back();
            if (last == 0) {
                path = "\\";
                separators.push_back(0);
            } else {
                path.resize(last);
            }
        }
    } else if (c == ".") {
        // A "." only matters as the start of an empty Path.
        if (empty())
            path = ".";
    } else {
        // Relative text gets its leading ".": an empty Path plus "a" gives ".\a". Under the bare
        // root the root's own separator serves, so the result is "\a".
        if (empty())
            path = ".";
        if (!is_bare_root()) {
            separators.push_back(path.size());
            path += '\\';
        }
        path += c;
    }
}

int Path::size() const
{
    if (path.empty())
        return 0;
    // The root's separator is also its only component, so it is not counted twice.
    if (path == "\\")
        return 1;
    return static_cast<int>(separators.size()) + 1;
}

bool Path::is_absolute() const
{
    return is_drive((*this)[0]) || path.front() == '\\';
}

std::string Path::operator[](int n) const
{
    int count = size();
    // The valid range is [-count, count); with three components, -1 maps to 2.
    if (n >= count || n < -count)
        bad_index();
    return component_at(static_cast<std::size_t>(n < 0 ? count + n : n));
}

Path::Iterator Path::begin() const
{
    // For an empty Path, begin is created already at its end.
    return Iterator(this, 0, empty());
}

Path::Iterator Path::end() const
{
    return Iterator(this, separators.size(), true);
}

Path Path::subpath(int start, int count) const
{
    Path result;
    Iterator it = begin();
    const Iterator stop = end();
    for (int i = 0; i < start && it != stop; ++i)
        ++it;
    // A negative count never equals taken, so the loop runs until the end.
    for (int taken = 0; taken != count && it != stop; ++taken, ++it)
        result /= Path(*it);
    return result;
}

Path &Path::operator/=(const Path &right)
{
    // Appending a Path to itself would change the text while it is being iterated, so a copy is
    // appended instead.
    if (&right == this)
        return *this /= Path(right);
    if (right.is_absolute()) {
        *this = right;
        return *this;
    }
    for (const std::string &c: right)
        add(c);
    return *this;
}

Path operator/(const Path &left, const Path &right)
{
    Path result = left;
    result /= right;
    return result;
}

bool operator==(const Path &a, const Path &b)
{
    // Only the normalised texts are compared, and ASCII case is ignored.
    return strcasecmp(a.path, b.path) == 0;
}

bool operator<(const Path &a, const Path &b)
{
    return strcasecmp(a.path, b.path) < 0;
}

bool operator>(const Path &a, const Path &b)
{
    return strcasecmp(a.path, b.path) > 0;
}

} // namespace Orv::FS
