#pragma once
// A file-system path in one normal form.
//
// The text uses '\' separators ('/' is accepted on input and never kept);
// "." and ".." are resolved as far as the text allows; a relative path
// always begins with "." or ".."; the root "\" and a drive such as "C:" are
// first components of their own. The positions of the separators are kept
// beside the text, so components are reached without parsing again. Paths
// compare by their texts ignoring ASCII letter case.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace Orv::FS {

class Path {
public:
    // Walks the components in both directions. Only Iterators of one Path
    // compare meaningfully; an Iterator is invalid once its Path changes.
    class Iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = const std::string *;
        using reference = const std::string &;

        Iterator() = default;

        const std::string &operator*() const { return current; }
        const std::string *operator->() const { return &current; }
        Iterator &operator++();
        Iterator operator++(int);
        // At the first component, stays there.
        Iterator &operator--();
        Iterator operator--(int);
        bool operator==(const Iterator &other) const
        {
            return position == other.position && at_end == other.at_end;
        }

    private:
        friend class Path;
        Iterator(const Path *path, std::size_t position, bool at_end);
        void load();

        const Path *path = nullptr;
        std::size_t position = 0;
        bool at_end = true;
        std::string current;
    };

    Path() = default;
    Path(const std::string &text);
    Path(const char *text);

    const std::string &str() const { return path; }
    const char *c_str() const { return path.c_str(); }
    bool empty() const { return path.empty(); }

    // The number of components: 0 for the empty Path, 1 for "\" or "C:".
    int size() const;
    // The first component is a drive or the root. Throws
    // std::invalid_argument "Path::operator[]" for the empty Path.
    bool is_absolute() const;

    // Component n; negative n counts from the last (-1). Throws
    // std::invalid_argument "Path::operator[]" outside the components.
    std::string operator[](int n) const;

    Iterator begin() const;
    Iterator end() const;

    // count components from start on; a negative count takes the rest.
    Path subpath(int start, int count) const;

    // An absolute right side replaces this Path; a relative one is added
    // component by component, so its ".." climb out of this Path.
    Path &operator/=(const Path &right);
    friend Path operator/(const Path &left, const Path &right);

    friend bool operator==(const Path &a, const Path &b);
    friend bool operator<(const Path &a, const Path &b);
    friend bool operator>(const Path &a, const Path &b);

private:
    void add(const std::string &component);
    bool is_bare_root() const { return path.size() == 1 && separators.size() == 1; }
    std::string first_component() const;
    std::string component_at(std::size_t position) const;

    std::string path;
    std::vector<std::uint64_t> separators;
};

} // namespace Orv::FS
