/*
 * Puts one buffer in front of another stream, used either for pending writes or for read-ahead,
 * and cur_op records which. Switching direction first writes out pending bytes or drops the
 * read-ahead. pos to end is the live part: the pending bytes, with pos at the start of the buffer,
 * or the unread bytes. flush is connected to the lower stream's signal_flush_required, so a seek
 * or close below first writes out or forgets what is held here.
 */
#include "io/buffered.h"

#include <algorithm>
#include <cstring>
#include <sigc++/functors/mem_fun.h>
#include <stdexcept>

namespace Orv::IO {

Buffered::Buffered(Base &b, unsigned size)
    : below(&b), buf_size(size), buf(std::make_unique<char[]>(size)), pos(buf.get()), end(buf.get())
{
    // The layer starts with the same access mode as the stream below.
    mode = below->get_mode();
    below->signal_flush_required.connect(sigc::mem_fun(*this, &Buffered::flush));
}

Buffered::~Buffered()
{
    // Only pending writes are worth saving; read-ahead is just dropped with the buffer.
    if (cur_op == OP_WRITE) {
        try {
            flush();
        } catch (...) {
            // A destructor has no one to tell.
        }
    }
}

void Buffered::set_block(bool)
{
    throw std::logic_error("Buffered::set_block");
}

void Buffered::set_inherit(bool)
{
    throw std::logic_error("Buffered::set_inherit");
}

Handle &Buffered::get_handle(Mode)
{
    throw std::logic_error("Buffered::get_handle");
}

void Buffered::drop_read_ahead()
{
    pos = end = buf.get();
}

void Buffered::flush()
{
    if (cur_op == OP_WRITE) {
        // In write mode pos stays at the start of the buffer, so this is the number of pending
        // bytes.
        const auto pending = static_cast<unsigned>(end - pos);
        if (pending == 0)
            return;
        // Emptied before the write: a stream below that emits
        // signal_flush_required while writing (a file in append mode seeks
        // first) must find nothing to write again.
        pos = end = buf.get();
        if (below->write(buf.get(), pending) < pending)
            throw std::runtime_error("Couldn't flush all data");
    } else if (cur_op == OP_READ) {
        drop_read_ahead();
        // The stream below is about to move: its end is no longer ours.
        eof_flag = false;
    }
}

void Buffered::set_op(Op op)
{
    // A read followed by a read keeps its read-ahead; only a change of direction costs a flush or
    // a drop.
    if (op == cur_op)
        return;
    if (cur_op == OP_WRITE)
        flush();
    else if (cur_op == OP_READ)
        drop_read_ahead();
    cur_op = op;
}

unsigned Buffered::do_write(const char *data, unsigned size)
{
    set_op(OP_WRITE);
    // The test uses >=, so a write that would exactly fill the buffer also flushes first. With a
    // 4096-byte buffer holding 4000 bytes, 96 more flush, then go into the empty buffer; 5000 more
    // go straight to the stream below.
    if (static_cast<std::size_t>(end - buf.get()) + size >= buf_size) {
        flush();
        if (size >= buf_size)
            return below->write(data, size);
    }
    std::memcpy(end, data, size);
    end += size;
    return size;
}

int Buffered::put(char c)
{
    set_op(OP_WRITE);
    // Fast path with room left; a full buffer goes through do_write, which flushes.
    if (end < buf.get() + buf_size) {
        *end++ = c;
        return 1;
    }
    return static_cast<int>(do_write(&c, 1));
}

unsigned Buffered::do_read(char *buffer, unsigned size)
{
    set_op(OP_READ);
    auto ahead = static_cast<unsigned>(end - pos);
    if (ahead >= size) {
        std::memcpy(buffer, pos, size);
        pos += size;
        // The flag follows the stream below only once the read-ahead is used up.
        eof_flag = below->eof() && pos == end;
        return size;
    }
    std::memcpy(buffer, pos, ahead);
    drop_read_ahead();
    unsigned copied = ahead;
    const unsigned rest = size - ahead;
    // A shortfall smaller than the buffer refills the whole buffer with one read and takes what is
    // needed. A larger one reads straight into the caller's buffer. With a 4096-byte buffer, 100
    // bytes ahead and a request of 300, 100 are copied, then up to 4096 are read and 200 taken.
    // Only one read is made, so the result may be short.
    if (rest < buf_size) {
        const unsigned n = below->read(buf.get(), buf_size);
        end = buf.get() + n;
        const unsigned take = std::min(rest, n);
        std::memcpy(buffer + copied, pos, take);
        pos += take;
        copied += take;
    } else {
        copied += below->read(buffer + copied, rest);
    }
    eof_flag = below->eof() && pos == end;
    return copied;
}

int Buffered::get()
{
    set_op(OP_READ);
    if (pos < end)
        return static_cast<unsigned char>(*pos++);
    // Base::get reads through do_read, which refills the buffer.
    return Base::get();
}

bool Buffered::getline(std::string &line)
{
    set_op(OP_READ);
    // The fast path applies only when the newline is already buffered. Otherwise Base::getline
    // collects the line byte by byte through get, refilling the buffer as needed.
    if (char *newline = std::find(pos, end, '\n'); newline != end) {
        line.assign(pos, newline);
        pos = newline + 1;
        return true;
    }
    return Base::getline(line);
}

} // namespace Orv::IO
