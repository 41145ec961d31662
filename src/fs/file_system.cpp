/*
 * Maps Path-level file operations onto Platform calls, turning any non-zero return code into
 * system_error through check. mkpath and rmpath are built from stat, lstat, mkdir, list_files,
 * unlink and rmdir, and they walk a path one component at a time. getcwd and chdir share one
 * function-local mutex. realpath builds on getcwd.
 */
#include "fs/file_system.h"

#include "core/exceptions.h"
#include "core/mutex.h"
#include "fs/path_utils.h"
#include "platform/file_system.h"
#include "strings/regex.h"

#include <mutex>
#include <vector>

namespace Orv::FS {

namespace {

// Zero is the only success value; any other code is thrown with the operation's name.
void check(int rc, const char *operation)
{
    if (rc != 0)
        throw system_error(operation, rc);
}

Mutex &current_directory_lock()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static Mutex lock;
    return lock;
}

} // namespace

not_a_directory::not_a_directory(const Path &p)
    : std::runtime_error(p.str())
{
}

std::list<std::string> list_filtered(const Path &d, const std::string &filter)
{
    const Regex regex(filter);
    std::vector<std::string> names;
    check(Platform::list_directory(d.str(), names), "opendir");
    std::list<std::string> result;
    for (std::string &name: names) {
        // Names are moved out because the vector is discarded afterwards.
        if (name != "." && name != ".." && regex.match(name))
            result.push_back(std::move(name));
    }
    return result;
}

std::list<std::string> list_files(const Path &d)
{
    return list_filtered(d, std::string());
}

void mkdir(const Path &p, int)
{
    check(Platform::make_directory(p.str()), "CreateDirectory");
}

void mkpath(const Path &p, int mode)
{
    Path q;
    for (const std::string &x: p) {
        q /= Path(x);
        // A lone root or drive is never stat'ed or made. For "\a\b" the checks run on "\a" and
        // then "\a\b"; for a relative path the leading "." or ".." is checked like any other
        // component.
        if (q.size() == 1 && q.is_absolute())
            continue;
        // stat follows links, so a link to a directory counts as a directory here.
        Stat st = stat(q);
        if (!st.exists)
            mkdir(q, mode);
        else if (st.type != FILE_DIRECTORY)
            throw not_a_directory(q);
    }
}

void rmdir(const Path &p)
{
    check(Platform::remove_directory(p.str()), "RemoveDirectory");
}

void rmpath(const Path &p)
{
    Platform::FileInfo info;
    // link_info does not follow the link, so a link to a directory is caught here before any
    // listing.
    if (Platform::link_info(p.str(), info) == 0 && info.symbolic_link) {
        unlink(p);
        return;
    }
    for (const std::string &name: list_files(p)) {
        // A name the Path cannot hold as one component is left in place;
        // the final rmdir then reports the directory as not empty.
        if (!is_single_component(name))
            continue;
        Path child = p / Path(name);
        // lstat keeps links inside the tree from being descended into; they are unlinked as files.
        if (lstat(child).type == FILE_DIRECTORY)
            rmpath(child);
        else
            unlink(child);
    }
    // The directory goes last, once its entries are removed.
    rmdir(p);
}

Path getcwd()
{
    std::lock_guard<Mutex> hold(current_directory_lock());
    std::string native;
    check(Platform::current_directory(native), "GetCurrentDirectory");
    return Path(native);
}

void chdir(const Path &p)
{
    std::lock_guard<Mutex> hold(current_directory_lock());
    check(Platform::change_directory(p.str()), "SetCurrentDirectory");
}

Path realpath(const Path &p)
{
    if (p.is_absolute())
        return p;
    // For "a" (held as ".\a") the result is the current directory joined with "a", because the
    // leading "." adds nothing.
    return getcwd() / p;
}

void rename(const Path &from, const Path &to)
{
    check(Platform::rename_file(from.str(), to.str()), "MoveFileEx");
}

void unlink(const Path &p)
{
    check(Platform::remove_file(p.str()), "DeleteFile");
}

void symlink(const Path &, const Path &)
{
    throw std::logic_error("no symbolic links on win32");
}

} // namespace Orv::FS
