#pragma once
// The process's standard descriptors and the terminal behind them. Every
// call returns 0 or an errno code.

#include <termios.h>

namespace Orv::Platform {

// The descriptor of standard input (0), output (1) or error (2).
int standard_descriptor(int stream);
// Makes the standard descriptor of stream refer to what fd refers to.
int redirect_standard(int stream, int fd);

// The terminal's settings on fd; ENOTTY when fd is no terminal.
int terminal_mode_get(int fd, termios &mode);
int terminal_mode_set(int fd, const termios &mode);
// Switches the echo of typed characters in a terminal mode.
void terminal_mode_echo(termios &mode, bool on);
// Switches line editing (input handed over a line at a time).
void terminal_mode_line_input(termios &mode, bool on);

// The terminal window's size in character cells.
int terminal_size(int fd, unsigned &rows, unsigned &columns);

} // namespace Orv::Platform
