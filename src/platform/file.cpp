/*
 * Maps the engine's file calls onto POSIX open, read, write, lseek and close, returning errno
 * values instead of throwing. Names pass through native_path first, and interrupted calls are
 * repeated, except close.
 */
#include "platform/file.h"

#include "platform/native_path.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orv::Platform {

int file_open(const std::string &name, bool read, bool write, Disposition disposition, bool inherit,
              int &fd)
{
    int flags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    case Disposition::OPEN_EXISTING:
        break;
    case Disposition::OPEN_ALWAYS:
        flags |= O_CREAT;
        break;
    case Disposition::TRUNCATE_EXISTING:
        flags |= O_TRUNC;
        break;
    case Disposition::CREATE_ALWAYS:
        flags |= O_CREAT | O_TRUNC;
        break;
    case Disposition::CREATE_NEW:
        flags |= O_CREAT | O_EXCL;
        break;
    }
    if (!inherit)
        flags |= O_CLOEXEC;
    int result;
    // 0666 is the mode of a created file before the process umask is applied.
    do
        result = ::open(native_path(name).c_str(), flags, 0666);
    while (result == -1 && errno == EINTR);
    if (result == -1)
        return errno;
    struct stat st;
    // open can succeed on a directory when only reading, so the descriptor is checked and closed
    // again.
    if (fstat(result, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(result);
        return EISDIR;
    }
    fd = result;
    return 0;
}

int file_read(int fd, char *buffer, unsigned size, unsigned &done)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, size);
    while (n == -1 && errno == EINTR);
    if (n == -1)
        return errno;
    done = static_cast<unsigned>(n);
    return 0;
}

int file_write(int fd, const char *data, unsigned size, unsigned &done)
{
    // A pipe whose reader has gone fails the write with EPIPE, as it does
    // elsewhere, instead of killing the process.
    static const bool pipe_signal_ignored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    static_cast<void>(pipe_signal_ignored);
    done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n == -1) {
            if (errno == EINTR)
                continue;
            return done ? 0 : errno;
        }
        // A write that returns 0 ends the loop with done short of size and 0 returned.
        if (n == 0)
            break;
        done += static_cast<unsigned>(n);
    }
    return 0;
}

int file_seek(int fd, std::int64_t offset, int whence, std::int64_t &position)
{
    // whence indexes this table directly, so it must be 0, 1 or 2; the table keeps the engine's
    // numbering apart from the system's constants.
    static constexpr int whences[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    const off_t result = ::lseek(fd, offset, whences[whence]);
    if (result == -1)
        return errno;
    position = result;
    return 0;
}

int file_close(int fd)
{
    // The descriptor is gone even when close reports EINTR: never retry.
    return ::close(fd) == -1 && errno != EINTR ? errno : 0;
}

bool parent_directory_exists(const std::string &name)
{
    std::string parent = native_path(name);
    // Trailing slashes go first, so "a/b/" checks "a" and not "a/b"; a lone "/" is kept.
    while (parent.size() > 1 && parent.back() == '/')
        parent.pop_back();
    const auto slash = parent.rfind('/');
    // A bare name lies in the current directory, and a name directly under the root keeps "/",
    // since erase starts at 1: "/x" checks "/".
    if (slash == std::string::npos)
        parent = ".";
    else
        parent.erase(slash == 0 ? 1 : slash);
    struct stat st;
    return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace Orv::Platform
