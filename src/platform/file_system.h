#pragma once
// Thin calls into the system's file services. Paths are engine texts and
// reach the system in native form (native_path.h). Every call returns 0 or
// the system's error code (errno) and never throws.

#include "platform/clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::Platform {

// What the system reports of one file.
struct FileInfo {
    bool directory = false;
    bool symbolic_link = false;
    std::uint64_t size = 0;
    // Last write.
    FileTime mtime = {};
    unsigned owner = 0;
    unsigned group = 0;
};

// stat: follows symbolic links.
int file_info(const std::string &path, FileInfo &info);
// lstat: a symbolic link is reported as itself.
int link_info(const std::string &path, FileInfo &info);

// The names in a directory, "." and ".." included, sorted by their bytes
// with ASCII letters folded to lower case (ties in raw byte order), so that
// every run sees one order.
int list_directory(const std::string &path, std::vector<std::string> &names);

int make_directory(const std::string &path);
int remove_directory(const std::string &path);
int remove_file(const std::string &path);
// Replaces an existing target.
int rename_file(const std::string &from, const std::string &to);

// The current directory in native form.
int current_directory(std::string &path);
int change_directory(const std::string &path);

// Account names of a user or group id; ENOENT when the id has no entry.
int user_name(unsigned id, std::string &name);
int group_name(unsigned id, std::string &name);
int host_name(std::string &name);

} // namespace Orv::Platform
