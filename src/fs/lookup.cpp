/*
 * Resolves names against the directories themselves. fix_case rebuilds a path one component at a
 * time, looking each component up case-insensitively in the listing of the part built so far.
 * path_lookup joins the name to each directory, tests it with exists and makes the first hit
 * absolute with realpath. The "PATH" overload splits the environment variable and delegates.
 */
#include "fs/lookup.h"

#include "fs/file_system.h"
#include "fs/stat.h"
#include "strings/string_utils.h"

#include <cstdlib>

namespace Orv::FS {

Path fix_case(const Path &p)
{
    Path q;
    bool matching = true;
    for (const std::string &x: p) {
        // A leading root or "." has no directory above it to search, so it is copied as written.
        bool leading = q.empty() && (x == "\\" || x == ".");
        if (!matching || leading) {
            q /= Path(x);
            continue;
        }
        const std::string *found = nullptr;
        // An empty q means the first component is being looked up, so the current directory is
        // listed. list_files never returns "..", so a leading ".." ends matching at once.
        std::list<std::string> names = list_files(q.empty() ? Path(".") : q);
        for (const std::string &name: names) {
            if (strcasecmp(name, x) == 0) {
                // found points into names, which stays alive until the Path is appended below.
                found = &name;
                break;
            }
        }
        if (found) {
            q /= Path(*found);
        } else {
            q /= Path(x);
            matching = false;
        }
    }
    return q;
}

Path path_lookup(const std::string &name, const std::list<Path> &directories)
{
    for (const Path &d: directories) {
        Path candidate = d / Path(name);
        // exists follows symbolic links; realpath resolves a relative directory against the
        // current directory.
        if (exists(candidate))
            return realpath(candidate);
    }
    return Path();
}

Path path_lookup(const std::string &name)
{
    const char *value = std::getenv("PATH");
    if (!value)
        return Path();
    std::list<Path> directories;
    for (const std::string &field: split(value, ':'))
        directories.emplace_back(field);
    return path_lookup(name, directories);
}

} // namespace Orv::FS
