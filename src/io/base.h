#pragma once
// The byte-stream interface every file, console, memory range, window into
// another stream, buffer and compression layer implements.
//
// A stream has an access mode, an end-of-file flag set only by a read that
// finds nothing (and cleared only by the classes' seeks), and three signals:
// signal_end_of_file when the flag is first set, signal_flush_required just
// before its position changes under a seek and before it closes (layers above
// write out or drop what they buffer), and signal_deleted from its
// destructor. Stacked streams never own the stream below them.
//
// Streams are not thread-safe; the one lock is a mutex created on first use
// by Synchronize, which slices take on their shared parent. An unsupported
// operation throws std::logic_error "Class::operation"; an access outside
// the mode throws invalid_access.

#include "core/mutex.h"
#include "core/noncopyable.h"
#include "io/handle.h"
#include "io/types.h"

#include <sigc++/signal.h>

#include <memory>
#include <string>
#include <string_view>

namespace Orv::IO {

class Base: public NonCopyable {
public:
    // Holds a stream's lock for its scope, creating the lock at first use.
    // The first Synchronize on a stream must happen before other threads can
    // reach it.
    class Synchronize: public NonCopyable {
    public:
        explicit Synchronize(Base &stream);
        ~Synchronize();

    private:
        Mutex &mutex;
    };

    sigc::signal<void()> signal_end_of_file;
    sigc::signal<void()> signal_flush_required;
    sigc::signal<void()> signal_deleted;

    // Emits signal_deleted; slots must not use this stream any more.
    virtual ~Base();

    virtual void set_block(bool block) = 0;
    virtual void set_inherit(bool inherit) = 0;

    // Writes up to size bytes; returns how many were taken. One call of
    // do_write.
    unsigned write(const char *data, unsigned size) { return do_write(data, size); }
    // Reads up to size bytes; returns how many arrived. One call of do_read.
    unsigned read(char *buffer, unsigned size) { return do_read(buffer, size); }

    // Writes one byte: 1, or 0 when it was not taken.
    virtual int put(char c);
    // Reads one line without its '\n' (a '\r' before it stays). A last line
    // without a newline is returned with true, and the call after it returns
    // false. A stream with nothing available yet returns true with what it
    // collected.
    virtual bool getline(std::string &line);
    // The next byte as 0 to 255, or -1 when none was read.
    virtual int get();

    // For readers that take one byte at a time: the bytes that get() would
    // return next and that the stream already holds in memory, so that they
    // can be read without a call each; empty when there are none (the
    // default). They stay valid until the next other call on the stream.
    virtual std::string_view buffered_bytes();
    // Takes n bytes of buffered_bytes(), as n calls of get() would.
    virtual void consume_buffered(std::size_t n);

    // The system handle, for an access of the given mode.
    virtual Handle &get_handle(Mode mode) = 0;

    // Throws invalid_access of mode unless one of its bits is allowed.
    void check_access(Mode mode) const;
    // Sets the end-of-file flag, emitting signal_end_of_file when it was not
    // yet set.
    void set_eof();
    bool eof() const { return eof_flag; }
    Mode get_mode() const { return mode; }

protected:
    Base() = default;

    virtual unsigned do_write(const char *data, unsigned size) = 0;
    virtual unsigned do_read(char *buffer, unsigned size) = 0;

    // Sets or clears bits of the mode.
    void set_mode_bits(Mode bits, bool on) { mode = on ? mode | bits : mode & ~bits; }

    Mode mode = M_READ;
    bool eof_flag = false;

private:
    std::unique_ptr<Mutex> mutex;
};

} // namespace Orv::IO
