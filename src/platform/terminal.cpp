/*
 * Thin wrappers over POSIX descriptor and terminal calls that turn a -1 result into the errno
 * value. The mode helpers only edit a termios copy; a change takes effect through
 * terminal_mode_set.
 */
#include "platform/terminal.h"

#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Orv::Platform {

int standard_descriptor(int stream)
{
    static constexpr int descriptors[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};
    // stream indexes the table directly, so only 0, 1 and 2 are valid.
    return descriptors[stream];
}

int redirect_standard(int stream, int fd)
{
    int result;
    // Retried whenever a signal interrupts the call.
    do
        result = ::dup2(fd, standard_descriptor(stream));
    while (result == -1 && errno == EINTR);
    return result == -1 ? errno : 0;
}

int terminal_mode_get(int fd, termios &mode)
{
    return tcgetattr(fd, &mode) == -1 ? errno : 0;
}

int terminal_mode_set(int fd, const termios &mode)
{
    // TCSANOW applies the change at once, without waiting for pending output.
    return tcsetattr(fd, TCSANOW, &mode) == -1 ? errno : 0;
}

void terminal_mode_echo(termios &mode, bool on)
{
    if (on)
        mode.c_lflag |= ECHO;
    else
        mode.c_lflag &= ~tcflag_t(ECHO);
}

void terminal_mode_line_input(termios &mode, bool on)
{
    if (on)
        mode.c_lflag |= ICANON;
    else
        mode.c_lflag &= ~tcflag_t(ICANON);
}

int terminal_size(int fd, unsigned &rows, unsigned &columns)
{
    winsize size;
    // On failure, rows and columns are left as they were.
    if (ioctl(fd, TIOCGWINSZ, &size) == -1)
        return errno;
    rows = size.ws_row;
    columns = size.ws_col;
    return 0;
}

} // namespace Orv::Platform
