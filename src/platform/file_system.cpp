/*
 * Wraps the system's stat, directory, rename, working-directory and account calls, each returning
 * 0 or an errno value. Paths go through native_path first, and results are copied into engine
 * types. Directory listings are sorted in a fixed case-folded order, and the lookups of names grow
 * their buffers until the answer fits.
 */
#include "platform/file_system.h"

#include "platform/native_path.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orv::Platform {

namespace {

void fill(const struct stat &st, FileInfo &info)
{
    info.directory = S_ISDIR(st.st_mode);
    info.symbolic_link = S_ISLNK(st.st_mode);
    info.size = static_cast<std::uint64_t>(st.st_size);
    info.mtime = st.st_mtim;
    info.owner = st.st_uid;
    info.group = st.st_gid;
}

// call is stat or lstat, and info is written only on success.
int query(int (*call)(const char *, struct stat *), const std::string &path, FileInfo &info)
{
    struct stat st;
    if (call(native_path(path).c_str(), &st) != 0)
        return errno;
    fill(st, info);
    return 0;
}

int result(int rc)
{
    return rc == 0 ? 0 : errno;
}

// Folds only ASCII A to Z; comparing as unsigned puts bytes of 0x80 and above after ASCII.
unsigned char folded(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
}

bool listing_order(const std::string &a, const std::string &b)
{
    auto less = [](char x, char y) { return folded(x) < folded(y); };
    // Case-folded order decides first; only names equal apart from letter case fall back to raw
    // bytes, where upper case comes first. For example, "a", "B" and "b" sort in that order.
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less))
        return false;
    return a < b;
}

// getpwuid_r and getgrgid_r alike: grow the buffer while the entry does
// not fit.
template<class Entry, class Lookup>
int account_name(unsigned id, Lookup lookup, std::string &name)
{
    // The passwd size hint serves groups too; without a hint the search starts at 1024 bytes.
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = hint > 0 ? static_cast<std::size_t>(hint) : 1024;
    for (;;) {
        std::unique_ptr<char[]> buffer(new char[size]);
        Entry entry;
        Entry *found = nullptr;
        int rc = lookup(id, &entry, buffer.get(), size, &found);
        // ERANGE means the entry did not fit, so the buffer doubles and the lookup repeats.
        if (rc == ERANGE) {
            size *= 2;
            continue;
        }
        if (rc != 0)
            return rc;
        // Success with no entry means the id is unknown.
        if (!found)
            return ENOENT;
        // Chooses the field by whether the entry type has pw_name, so one template serves both
        // passwd and group.
        if constexpr (requires { entry.pw_name; })
            name = entry.pw_name;
        else
            name = entry.gr_name;
        return 0;
    }
}

} // namespace

int file_info(const std::string &path, FileInfo &info)
{
    return query(::stat, path, info);
}

int link_info(const std::string &path, FileInfo &info)
{
    return query(::lstat, path, info);
}

int list_directory(const std::string &path, std::vector<std::string> &names)
{
    DIR *dir = ::opendir(native_path(path).c_str());
    if (!dir)
        return errno;
    std::vector<std::string> found;
    int rc = 0;
    for (;;) {
        // readdir returns null both at the end and on an error, so errno is cleared first and only
        // a set errno marks the error.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            rc = errno;
            break;
        }
        found.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // A listing that fails partway is discarded, and names is left as it was.
    if (rc != 0)
        return rc;
    std::sort(found.begin(), found.end(), listing_order);
    names = std::move(found);
    return 0;
}

int make_directory(const std::string &path)
{
    return result(::mkdir(native_path(path).c_str(), 0777));
}

int remove_directory(const std::string &path)
{
    return result(::rmdir(native_path(path).c_str()));
}

int remove_file(const std::string &path)
{
    return result(::unlink(native_path(path).c_str()));
}

int rename_file(const std::string &from, const std::string &to)
{
    return result(std::rename(native_path(from).c_str(), native_path(to).c_str()));
}

int current_directory(std::string &path)
{
    // Starts at PATH_MAX and doubles while getcwd reports ERANGE, since a path can be longer.
    std::size_t size = PATH_MAX;
    for (;;) {
        std::unique_ptr<char[]> buffer(new char[size]);
        if (::getcwd(buffer.get(), size)) {
            path = buffer.get();
            return 0;
        }
        if (errno != ERANGE)
            return errno;
        size *= 2;
    }
}

int change_directory(const std::string &path)
{
    return result(::chdir(native_path(path).c_str()));
}

int user_name(unsigned id, std::string &name)
{
    return account_name<struct passwd>(id, ::getpwuid_r, name);
}

int group_name(unsigned id, std::string &name)
{
    return account_name<struct group>(id, ::getgrgid_r, name);
}

int host_name(std::string &name)
{
    // The buffer is zeroed and one byte is held back, so the text ends in NUL even when
    // gethostname truncates without one.
    char buffer[HOST_NAME_MAX + 1] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return errno;
    name = buffer;
    return 0;
}

} // namespace Orv::Platform
