#pragma once
// The process's standard input, output and error as streams.
//
// The three consoles exist from before main (any file that includes this
// header may use cin, cout and cerr from its own static initialisers) until
// exit, where they are destroyed in the reverse order of creation. Each read
// and write is one system call; nothing is buffered. The standard
// descriptors are never closed.

#include "io/descriptor_stream.h"
#include "io/event_object.h"

namespace Orv::IO {

class Console: public DescriptorStream<EventObject> {
public:
    // The console of stream 0 (input), 1 (output) or 2 (error); the first
    // call creates all three. Throws std::invalid_argument
    // "Console::instance" for any other number.
    static Console &instance(int stream);

    ~Console() override;

    Handle &get_event_handle() override { return handle; }

    // Input console: switches the terminal's echo of typed characters; a
    // failure (no terminal) is ignored.
    void set_local_echo(bool on);
    // Input console: switches line editing. Throws Orv::system_error
    // "GetConsoleMode" or "SetConsoleMode" (also when there is no terminal).
    void set_line_buffer(bool on);
    // Output consoles: the terminal window's rows and columns. Throws
    // Orv::system_error "GetConsoleScreenBufferInfo".
    void get_size(unsigned &rows, unsigned &columns);
    // Makes the process's standard descriptor of this console refer to the
    // other stream's handle (taken for this console's mode), so that child
    // processes and this console write there.
    void redirect(Base &other);

protected:
    // Throws Orv::system_error "WriteFile".
    unsigned do_write(const char *data, unsigned size) override;

private:
    struct Owner;

    explicit Console(int stream);

    int stream;
};

extern Console &cin;
extern Console &cout;
extern Console &cerr;

namespace Detail {

// Creates the consoles before the static initialisers of every file that
// includes this header.
struct ConsoleInit {
    ConsoleInit();
};
inline const ConsoleInit console_init;

} // namespace Detail

} // namespace Orv::IO
