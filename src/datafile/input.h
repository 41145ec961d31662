#pragma once

#include "core/noncopyable.h"
#include "io/base.h"

#include <memory>
#include <vector>

namespace Orv::DataFile {

// The byte input a parser and its form reader share: one stream read one
// byte at a time, with one byte of look-ahead and a line count (every 0x0A
// read counts, binary data included).
//
// The stream is not owned and must outlive the input, except for the
// decompressors made by start_decompression, which the input owns.
class Input: NonCopyable {
public:
    explicit Input(IO::Base &in);
    // Hands back the bytes taken from the stream's buffer, then deletes the
    // decompressors, newest first.
    ~Input();

    // The next byte (0 to 255), or -1 when nothing was read.
    int get()
    {
        int c = next_byte;
        if (c >= 0)
            next_byte = -1;
        else
            c = read_byte();
        if (c == '\n')
            ++line;
        return c;
    }

    // The next byte without consuming it, or -1 when there is none.
    int peek()
    {
        if (next_byte < 0)
            next_byte = read_byte();
        return next_byte;
    }

    // True while a byte is looked ahead or the stream has not yet met its
    // end: right after the last byte was read it still holds.
    bool has_more() const { return next_byte >= 0 || pos != end || !in->eof(); }

    // From now on the rest of the stream is read through a zlib
    // decompressor; a byte already looked ahead stays in front of it.
    void start_decompression();

    // Brings the stream's position up to the bytes read from its buffer, so
    // that others may use the stream; reading goes on afterwards.
    void sync();

    unsigned get_line() const { return line; }

private:
    // Bytes come from the stream's own buffer where it has one, without a
    // virtual call each; the stream learns how many were taken at sync.
    int read_byte()
    {
        if (pos != end)
            return static_cast<unsigned char>(*pos++);
        return refill();
    }
    int refill();

    IO::Base *in;
    std::vector<std::unique_ptr<IO::Base>> decompressors; // oldest first
    unsigned line = 1;
    int next_byte = -1;
    // The stream's buffered bytes: [taken, pos) read, [pos, end) to come.
    const char *taken = nullptr;
    const char *pos = nullptr;
    const char *end = nullptr;
};

} // namespace Orv::DataFile
