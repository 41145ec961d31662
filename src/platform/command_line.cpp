/*
 * Reads the kernel's record of the process's arguments in 4096-byte pieces until a read returns
 * nothing, then splits it at each NUL.
 */
#include "platform/command_line.h"

#include "platform/file.h"

namespace Orv::Platform {

int command_line(std::vector<std::string> &args)
{
    // The kernel keeps every argument followed by a NUL.
    int fd;
    if (int error = file_open("/proc/self/cmdline", true, false, Disposition::OPEN_EXISTING, false, fd))
        return error;
    std::string bytes;
    char buf[4096];
    unsigned done = 0;
    int error;
    while ((error = file_read(fd, buf, sizeof buf, done)) == 0 && done > 0)
        bytes.append(buf, done);
    file_close(fd);
    if (error)
        return error;

    std::vector<std::string> result;
    // A trailing NUL ends the last argument without adding an empty one, since pos then equals the
    // size; an empty argument between two NULs is kept.
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\0', pos);
        if (end == std::string::npos)
            end = bytes.size();
        result.emplace_back(bytes, pos, end - pos);
        pos = end + 1;
    }
    // args changes only once everything has been read.
    args.swap(result);
    return 0;
}

} // namespace Orv::Platform
