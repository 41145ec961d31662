#include "platform/command_line.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Orv::Platform {

int command_line(std::vector<std::string> &args)
{
    // The kernel keeps every argument followed by a NUL.
    const int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::string bytes;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return error;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);

    std::vector<std::string> result;
    for (std::size_t pos = 0; pos < bytes.size();) {
        std::size_t end = bytes.find('\0', pos);
        if (end == std::string::npos)
            end = bytes.size();
        result.emplace_back(bytes, pos, end - pos);
        pos = end + 1;
    }
    args.swap(result);
    return 0;
}

} // namespace Orv::Platform
