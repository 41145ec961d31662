#pragma once
// The status of one file: existence, kind, sizes, last write, owner and
// group.

#include "core/time_stamp.h"
#include "fs/path.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orv::FS {

enum FileType : std::int32_t {
    FILE_NONE = 0,      // the file does not exist
    FILE_REGULAR = 1,   // anything that is not a directory
    FILE_DIRECTORY = 2,
};

// A plain value; copies are independent. The owner and group texts are
// looked up on the first request for either and kept.
class Stat {
public:
    bool exists = false;
    FileType type = FILE_NONE;
    std::uint64_t size = 0;
    // size raised to the next multiple of 512.
    std::uint64_t alloc_size = 0;
    // The last write.
    Time::TimeStamp mtime;
    // Empty until asked for through get_owner or get_group.
    mutable std::string owner;
    mutable std::string group;

    // The account texts "name/host" of the file's owner and group. Empty
    // for a Stat of a missing file. Throws system_error "LookupAccountSid"
    // when an id has no account.
    const std::string &get_owner() const;
    const std::string &get_group() const;

private:
    friend Stat stat(const Path &p);
    friend Stat lstat(const Path &p);
    static Stat query(const Path &p, bool follow_links);
    void fill_accounts(const std::string &asked) const;

    struct Ids {
        unsigned owner, group;
    };
    // Set for a file that exists.
    std::optional<Ids> ids;
};

// The status of p, following symbolic links. A missing file is no error:
// exists is false. A missing directory on the way, or any other failure,
// throws system_error "CreateFile(<p>)".
Stat stat(const Path &p);
// As stat, but a symbolic link is described itself (a regular file).
Stat lstat(const Path &p);

// Whether p names something, following symbolic links. Never throws.
bool exists(const Path &p);

} // namespace Orv::FS
