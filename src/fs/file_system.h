#pragma once
// The file-system functions over Paths: listings, directories and trees,
// the current directory, absolute paths, renaming and deleting.
//
// A failing system call throws system_error named after the operation
// ("opendir", "CreateDirectory", "RemoveDirectory", "GetCurrentDirectory",
// "SetCurrentDirectory", "MoveFileEx", "DeleteFile").

#include "fs/path.h"
#include "fs/stat.h"

#include <list>
#include <stdexcept>
#include <string>

namespace Orv::FS {

// A component of a path to be made is something other than a directory.
// The text is the Path of that component.
class not_a_directory: public std::runtime_error {
public:
    explicit not_a_directory(const Path &p);
};

// The names in directory d that the regular expression filter finds
// anywhere in them, never "." or "..", directories and files alike, sorted
// by their case-folded bytes. A bad filter throws bad_regex before the
// directory is opened.
std::list<std::string> list_filtered(const Path &d, const std::string &filter);
// Every name in d but "." and "..".
std::list<std::string> list_files(const Path &d);

// mode is accepted and not used: new directories get the system's default.
void mkdir(const Path &p, int mode);
// Makes every missing directory of p. Throws not_a_directory for the first
// component that exists and is not a directory.
void mkpath(const Path &p, int mode);

// Removes one empty directory.
void rmdir(const Path &p);
// Removes directory p with everything in it, depth first; stops at the
// first failure. Symbolic links are removed, never followed: nothing
// outside the tree is touched, and a p that is itself a symbolic link is
// only unlinked.
void rmpath(const Path &p);

// The current directory is process-wide; these two hold one lock around
// the system call.
Path getcwd();
void chdir(const Path &p);

// p joined to the current directory unless it is absolute. Nothing is
// resolved beyond the Path's normal form.
Path realpath(const Path &p);

// Renames or moves a file, replacing an existing target.
void rename(const Path &from, const Path &to);
// Deletes a file.
void unlink(const Path &p);

// Always throws std::logic_error "no symbolic links on win32".
[[noreturn]] void symlink(const Path &target, const Path &link);

} // namespace Orv::FS
