/*
 * Reads and writes a caller's byte range through a cursor between begin and end, copying with
 * memcpy and clipping every transfer at end. get, getline and do_read set end-of-file only when
 * called at end, and seek goes through seek_target, which keeps its target within the range.
 */
#include "io/memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Orv::IO {

Memory::Memory(char *data, unsigned size, Mode m): Memory(data, data + size, m)
{
}

Memory::Memory(char *b, char *e, Mode m): begin(b), end(e), pos(b)
{
    mode = m;
}

// A read-only range is never written: every write checks the mode first.
Memory::Memory(const char *data, unsigned size): Memory(const_cast<char *>(data), size, M_READ)
{
}

Memory::Memory(const char *b, const char *e): Memory(const_cast<char *>(b), const_cast<char *>(e), M_READ)
{
}

void Memory::set_block(bool)
{
    throw std::logic_error("Memory::set_block");
}

void Memory::set_inherit(bool)
{
    throw std::logic_error("Memory::set_inherit");
}

Handle &Memory::get_handle(Mode)
{
    throw std::logic_error("Memory::get_handle");
}

int Memory::put(char c)
{
    check_access(M_WRITE);
    // A full range takes nothing and reports 0, without an error or end-of-file.
    if (pos == end)
        return 0;
    *pos++ = c;
    return 1;
}

unsigned Memory::do_write(const char *data, unsigned size)
{
    check_access(M_WRITE);
    // e.g. 10 bytes with 4 left writes 4 and returns 4.
    const auto n = static_cast<unsigned>(std::min<std::size_t>(size, end - pos));
    if (n)
        std::memcpy(pos, data, n);
    pos += n;
    return n;
}

int Memory::get()
{
    check_access(M_READ);
    if (pos == end) {
        set_eof();
        return -1;
    }
    // Through unsigned char, so a byte 0xFF comes back as 255 and cannot be taken for the -1 of
    // end.
    return static_cast<unsigned char>(*pos++);
}

std::string_view Memory::buffered_bytes()
{
    if (!(mode & M_READ))
        return {};
    return {pos, static_cast<std::size_t>(end - pos)};
}

void Memory::consume_buffered(std::size_t n)
{
    // Unchecked: n must not exceed the size of the last buffered_bytes view.
    pos += n;
}

unsigned Memory::do_read(char *buffer, unsigned size)
{
    check_access(M_READ);
    if (pos == end) {
        set_eof();
        return 0;
    }
    const auto n = static_cast<unsigned>(std::min<std::size_t>(size, end - pos));
    std::memcpy(buffer, pos, n);
    pos += n;
    return n;
}

bool Memory::getline(std::string &line)
{
    check_access(M_READ);
    if (pos == end) {
        line.clear();
        set_eof();
        return false;
    }
    char *newline = std::find(pos, end, '\n');
    line.assign(pos, newline);
    // e.g. over a, newline, b the calls give a, then b, then false; a trailing newline yields no
    // empty last line.
    pos = newline == end ? end : newline + 1;
    return true;
}

SeekOffset Memory::seek(SeekOffset offset, SeekType type)
{
    // Worked out as offsets: a pointer outside the range may not even be
    // formed.
    pos = begin + seek_target(offset, type, pos - begin, end - begin, "Memory::seek");
    eof_flag = false;
    return pos - begin;
}

SeekOffset Memory::tell() const
{
    return pos - begin;
}

} // namespace Orv::IO
