#pragma once
// A stream over a byte range the caller owns.
//
// The range must stay alive and keep its size for the stream's life. Writes
// past the end write what fits and report the shorter count. A seek emits no
// signal, so over a memory stream only one slice at a time may be in use.

#include "io/seekable.h"

namespace Orv::IO {

class Memory: public Seekable {
public:
    Memory(char *data, unsigned size, Mode mode);
    Memory(char *begin, char *end, Mode mode);
    // Read-only.
    Memory(const char *data, unsigned size);
    Memory(const char *begin, const char *end);

    void set_block(bool) override;
    void set_inherit(bool) override;
    int put(char c) override;
    bool getline(std::string &line) override;
    int get() override;
    // The rest of the range, when the stream may be read.
    std::string_view buffered_bytes() override;
    void consume_buffered(std::size_t n) override;
    Handle &get_handle(Mode) override;

    // Throws std::invalid_argument "Memory::seek" for an unknown origin.
    SeekOffset seek(SeekOffset offset, SeekType type) override;
    SeekOffset tell() const override;

protected:
    unsigned do_write(const char *data, unsigned size) override;
    unsigned do_read(char *buffer, unsigned size) override;

private:
    char *begin;
    char *end;
    char *pos;
};

} // namespace Orv::IO
