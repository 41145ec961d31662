#include "io/buffered_file.h"

#include <stdexcept>

namespace Orv::IO {

BufferedFile::BufferedFile(const std::string &name, Mode m, unsigned create)
    : file(name, m, create), buffered(file, buffer_size)
{
    mode = m;
    file.signal_end_of_file.connect([this] { set_eof(); });
}

void BufferedFile::set_block(bool block)
{
    file.set_block(block);
}

void BufferedFile::set_inherit(bool)
{
    throw std::logic_error("BufferedFile::set_inherit");
}

Handle &BufferedFile::get_handle(Mode)
{
    throw std::logic_error("BufferedFile::get_handle");
}

void BufferedFile::prepare_write()
{
    check_access(M_WRITE);
    if (file_ahead) {
        file.seek(position, S_SET);
        file_ahead = false;
    }
}

unsigned BufferedFile::do_write(const char *data, unsigned size)
{
    prepare_write();
    const unsigned n = buffered.write(data, size);
    position += n;
    return n;
}

int BufferedFile::put(char c)
{
    prepare_write();
    const int n = buffered.put(c);
    position += n;
    return n;
}

unsigned BufferedFile::do_read(char *buffer, unsigned size)
{
    file_ahead = true;
    const unsigned n = buffered.read(buffer, size);
    position += n;
    return n;
}

int BufferedFile::get()
{
    file_ahead = true;
    const int c = buffered.get();
    if (c != -1)
        ++position;
    return c;
}

bool BufferedFile::getline(std::string &line)
{
    file_ahead = true;
    if (!buffered.getline(line))
        return false;
    // The newline was taken too unless the line ended at the end of the
    // file.
    position += static_cast<SeekOffset>(line.size()) + (buffered.eof() ? 0 : 1);
    return true;
}

SeekOffset BufferedFile::seek(SeekOffset offset, SeekType type)
{
    // The file's own position is ahead of the caller's by what the buffer
    // holds.
    if (type == S_CUR) {
        offset += position;
        type = S_SET;
    }
    signal_flush_required.emit();
    // The file's seek makes the buffer write out or drop what it holds.
    position = file.seek(offset, type);
    eof_flag = false;
    file_ahead = false;
    return position;
}

} // namespace Orv::IO
