/*
 * Provides the stream defaults: byte-at-a-time get and put over do_read and do_write, getline
 * built on get, a lock created on first use, and an end-of-file flag that signals once.
 */
#include "io/base.h"

#include "io/exceptions.h"

namespace Orv::IO {

Base::Synchronize::Synchronize(Base &stream)
    : mutex(stream.mutex ? *stream.mutex : *(stream.mutex = std::make_unique<Mutex>()))
{
    mutex.lock();
}

Base::Synchronize::~Synchronize()
{
    mutex.unlock();
}

Base::~Base()
{
    signal_deleted.emit();
}

int Base::put(char c)
{
    return static_cast<int>(do_write(&c, 1));
}

int Base::get()
{
    char c;
    if (do_read(&c, 1) == 0)
        return -1;
    // The cast through unsigned char turns byte 0xFF into 255, so it cannot be mistaken for -1.
    return static_cast<unsigned char>(c);
}

std::string_view Base::buffered_bytes()
{
    return {};
}

void Base::consume_buffered(std::size_t) {}

bool Base::getline(std::string &line)
{
    line.clear();
    if (eof_flag)
        return false;
    for (;;) {
        const int c = get();
        if (c == -1 || c == '\n')
            break;
        line += static_cast<char>(c);
        if (eof_flag)
            return true;
    }
    // Trace for "ab" with no newline: 'a' and 'b' are appended, then get finds nothing and sets
    // the flag, and true is returned. The next call sees the flag and returns false. A -1 without
    // the flag, when nothing is available yet, returns true with the partial line.
    return !eof_flag || !line.empty();
}

void Base::check_access(Mode m) const
{
    if (!(m & mode))
        throw invalid_access(m);
}

void Base::set_eof()
{
    if (eof_flag)
        return;
    eof_flag = true;
    signal_end_of_file.emit();
}

} // namespace Orv::IO
