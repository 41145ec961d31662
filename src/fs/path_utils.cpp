/*
 * Derives names and path relations purely from Path texts. CommonWalk steps iterators over two
 * Paths past their shared leading components. relative, common_ancestor and descendant_depth each
 * read what remains after that shared prefix. The name helpers and basename split strings at the
 * last '.' or take the last component.
 */
#include "fs/path_utils.h"

#include <stdexcept>

namespace Orv::FS {

namespace {

// Iterators over two Paths, stepped together past their equal leading
// components.
struct CommonWalk {
    CommonWalk(const Path &a, const Path &b)
        : i(a.begin()), i_end(a.end()), j(b.begin()), j_end(b.end())
    {
        // Components are compared as std::string, exactly, so "A" and "a" differ here.
        while (i != i_end && j != j_end && *i == *j) {
            ++i;
            ++j;
        }
    }

    Path::Iterator i, i_end, j, j_end;
};

void check_same_kind(const Path &a, const Path &b, const char *operation)
{
    if (a.is_absolute() != b.is_absolute())
        throw std::invalid_argument(operation);
}

} // namespace

std::string basename(const Path &p)
{
    return p.empty() ? std::string() : p[-1];
}

Path dirname(const Path &p)
{
    if (p.empty())
        return Path();
    if (p.size() > 1)
        return p.subpath(0, p.size() - 1);
    return p.is_absolute() ? p : Path(".");
}

std::string basepart(const std::string &name)
{
    // "a.tar.gz" gives "a.tar" here and ".gz" from extpart; ".profile" gives "" here and
    // ".profile" from extpart.
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string extpart(const std::string &name)
{
    std::string::size_type dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

Path relative(const Path &p, const Path &base)
{
    check_same_kind(p, base, "FS::relative");
    CommonWalk walk(p, base);
    Path result;
    // Each component of base past the common prefix adds one ".."; then the rest of p follows. For
    // p ".\a\b\c" and base ".\a\d" this gives "..\b\c".
    for (; walk.j != walk.j_end; ++walk.j)
        result /= Path("..");
    for (; walk.i != walk.i_end; ++walk.i)
        result /= Path(*walk.i);
    return result;
}

Path common_ancestor(const Path &a, const Path &b)
{
    Path result;
    CommonWalk walk(a, b);
    // Re-adds a's components up to the point where the common walk stopped.
    for (Path::Iterator it = a.begin(); it != walk.i; ++it)
        result /= Path(*it);
    return result;
}

int descendant_depth(const Path &p, const Path &ancestor)
{
    check_same_kind(p, ancestor, "FS::descendant_depth");
    CommonWalk walk(p, ancestor);
    // If base still has components, p does not lie below it.
    if (walk.j != walk.j_end)
        return -1;
    int depth = 0;
    for (; walk.i != walk.i_end; ++walk.i)
        ++depth;
    return depth;
}

bool is_single_component(const std::string &name)
{
    // A plain name parses as ".\name", two components with the second equal to the name. "a\b"
    // gives three components, "C:" gives one, and "x/" gives "x" as its second component, so all
    // of these fail.
    const Path path(name);
    return path.size() == 2 && path[1] == name;
}

} // namespace Orv::FS
