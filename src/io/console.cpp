/*
 * Gives each standard descriptor a fixed stream object. The storage and the references to it exist
 * from constant initialisation. The first call of Console::instance, made by Detail::ConsoleInit
 * ahead of other static initialisers, builds all three in place through a function-local Owner,
 * whose destruction at exit tears them down. Each console reads or writes its descriptor directly
 * and changes terminal modes through the platform layer.
 */
#include "io/console.h"

#include "core/exceptions.h"
#include "platform/terminal.h"

#include <new>
#include <stdexcept>

namespace Orv::IO {

namespace {

// Room for the three consoles at fixed addresses, so that cin, cout and cerr
// are bound before any code runs; Console::instance builds them in it.
union Storage {
    // Activates the empty member, so no Console constructor runs during constant initialisation
    // and the references below can bind to array elements not yet built.
    constexpr Storage(): none() {}
    ~Storage() {}
    char none;
    Console consoles[3];
};

constinit Storage storage;

} // namespace

constinit Console &cin = storage.consoles[0];
constinit Console &cout = storage.consoles[1];
constinit Console &cerr = storage.consoles[2];

// Builds the consoles in order and destroys them in reverse at exit.
struct Console::Owner {
    Owner()
    {
        for (int i = 0; i < 3; ++i)
            new (&storage.consoles[i]) Console(i);
    }
    ~Owner()
    {
        // Counts down 2, 1, 0, so error is destroyed first and input last.
        for (int i = 3; i-- > 0;)
            storage.consoles[i].~Console();
    }
};

Detail::ConsoleInit::ConsoleInit()
{
    Console::instance(0);
}

Console &Console::instance(int stream)
{
    if (stream < 0 || stream > 2)
        throw std::invalid_argument("Console::instance");
    // A function-local static: only the first call builds the consoles, and its destructor runs at
    // exit among the other static objects.
    static Owner owner;
    return storage.consoles[stream];
}

Console::Console(int stream): stream(stream)
{
    handle.set(Platform::standard_descriptor(stream));
    // Input reads and waits for P_INPUT; output and error only write.
    mode = stream == 0 ? M_READ : M_WRITE;
    if (stream == 0)
        set_events(P_INPUT);
}

Console::~Console() = default;

unsigned Console::do_write(const char *data, unsigned size)
{
    check_access(M_WRITE);
    return sys_write(handle, data, size);
}

void Console::set_local_echo(bool on)
{
    check_access(M_READ);
    termios t;
    if (Platform::terminal_mode_get(handle.get(), t) == 0) {
        Platform::terminal_mode_echo(t, on);
        Platform::terminal_mode_set(handle.get(), t);
    }
}

void Console::set_line_buffer(bool on)
{
    check_access(M_READ);
    termios t;
    if (int error = Platform::terminal_mode_get(handle.get(), t))
        throw system_error("GetConsoleMode", error);
    Platform::terminal_mode_line_input(t, on);
    if (int error = Platform::terminal_mode_set(handle.get(), t))
        throw system_error("SetConsoleMode", error);
}

void Console::get_size(unsigned &rows, unsigned &columns)
{
    check_access(M_WRITE);
    if (int error = Platform::terminal_size(handle.get(), rows, columns))
        throw system_error("GetConsoleScreenBufferInfo", error);
}

void Console::redirect(Base &other)
{
    // The other stream's get_handle decides whether it can give a descriptor for this mode;
    // Memory, Slice and BufferedFile throw std::logic_error there.
    if (int error = Platform::redirect_standard(stream, other.get_handle(mode).get()))
        throw system_error("SetStdHandle", error);
}

} // namespace Orv::IO
