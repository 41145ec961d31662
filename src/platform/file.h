#pragma once
// Files through POSIX descriptors. Names are the engine's (backslashes
// allowed) and are turned into the system's form here. Every call returns 0
// or an errno code; reads and writes retry when a signal interrupts them.

#include <cstdint>
#include <string>

namespace Orv::Platform {

// What opening does when the file exists or is missing.
enum class Disposition {
    OPEN_EXISTING,     // fail when missing
    OPEN_ALWAYS,       // create when missing
    TRUNCATE_EXISTING, // empty it; fail when missing
    CREATE_ALWAYS,     // create or empty
    CREATE_NEW,        // create; EEXIST when it exists
};

// Opens name for reading, writing or both; the descriptor is closed in
// child processes unless inherit. A directory is refused with EISDIR.
int file_open(const std::string &name, bool read, bool write, Disposition disposition, bool inherit,
              int &fd);
// One read: done is 0 at the end of the file.
int file_read(int fd, char *buffer, unsigned size, unsigned &done);
// Writes all of data unless an error stops it; done counts what was written
// (then 0 is returned when some was, and the error shows at the next call).
// The first call ignores SIGPIPE for the process, so that writing to a pipe
// without a reader fails with EPIPE.
int file_write(int fd, const char *data, unsigned size, unsigned &done);
// whence: 0 from the start, 1 from the current position, 2 from the end.
int file_seek(int fd, std::int64_t offset, int whence, std::int64_t &position);
int file_close(int fd);

// Whether the directory that would hold name exists: a missing file is told
// apart from a missing directory on the way to it.
bool parent_directory_exists(const std::string &name);

} // namespace Orv::Platform
