/*
 * Presents the window from start to start plus length of a seekable parent as a stream of its own,
 * with a position counted from the window's start. A parent that emits signal_flush_required when
 * it moves, as File's seek does, marks the slice out of step, and the next read or write first
 * seeks the parent back to start plus position. Transfers are clipped at the window's end, and the
 * position advances by what the parent delivered.
 */
#include "io/slice.h"

#include <algorithm>
#include <sigc++/functors/mem_fun.h>
#include <stdexcept>

namespace Orv::IO {

Slice::Slice(Seekable &p, SeekOffset s, SeekOffset l): parent(&p), start(s), length(l)
{
    if (start < 0 || length < 0)
        throw std::invalid_argument("Slice");
    Synchronize lock(*parent);
    // Only the access bits are taken from the parent; its blocking and inheritance bits are not.
    mode = parent->get_mode() & M_RDWR;
    parent->signal_flush_required.connect(sigc::mem_fun(*this, &Slice::parent_moved));
}

void Slice::set_block(bool)
{
    throw std::logic_error("Slice::set_block");
}

void Slice::set_inherit(bool)
{
    throw std::logic_error("Slice::set_inherit");
}

Handle &Slice::get_handle(Mode)
{
    throw std::logic_error("Slice::get_handle");
}

void Slice::parent_moved()
{
    sync_position = true;
}

void Slice::restore()
{
    if (!sync_position)
        return;
    if (parent->seek(start + position, S_SET) != start + position)
        throw std::runtime_error("failed to restore position");
    // Cleared only after the seek, whose own signal_flush_required set it again.
    sync_position = false;
}

unsigned Slice::left(unsigned size) const
{
    // e.g. length 100 at position 96: a request of 10 becomes 4.
    return static_cast<unsigned>(std::min<SeekOffset>(size, length - position));
}

int Slice::put(char c)
{
    Synchronize lock(*parent);
    check_access(M_WRITE);
    restore();
    if (position == length)
        return 0;
    const int n = parent->put(c);
    position += n;
    return n;
}

unsigned Slice::do_write(const char *data, unsigned size)
{
    Synchronize lock(*parent);
    check_access(M_WRITE);
    restore();
    size = left(size);
    if (size == 0)
        return 0;
    const unsigned n = parent->write(data, size);
    position += n;
    return n;
}

int Slice::get()
{
    Synchronize lock(*parent);
    check_access(M_READ);
    restore();
    if (position == length) {
        set_eof();
        return -1;
    }
    const int c = parent->get();
    if (c == -1) {
        // A parent giving -1 without being at its end leaves this slice's end-of-file unset.
        if (parent->eof())
            set_eof();
    } else {
        ++position;
    }
    return c;
}

unsigned Slice::do_read(char *buffer, unsigned size)
{
    Synchronize lock(*parent);
    check_access(M_READ);
    // Before restore, so an empty read never moves the parent.
    if (size == 0)
        return 0;
    restore();
    size = left(size);
    if (size == 0) {
        set_eof();
        return 0;
    }
    const unsigned n = parent->read(buffer, size);
    if (n == 0 && parent->eof())
        set_eof();
    position += n;
    return n;
}

SeekOffset Slice::seek(SeekOffset offset, SeekType type)
{
    Synchronize lock(*parent);
    const SeekOffset target = seek_target(offset, type, position, length, "Slice::seek");
    signal_flush_required.emit();
    position = parent->seek(start + target, S_SET) - start;
    eof_flag = false;
    // The parent stands at this slice's place now.
    sync_position = false;
    return position;
}

SeekOffset Slice::tell() const
{
    return position;
}

} // namespace Orv::IO
