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
    // Deletes the decompressors, newest first.
    ~Input();

    // The next byte (0 to 255), or -1 when nothing was read.
    int get()
    {
        int c = next_byte;
        if (c >= 0)
            next_byte = -1;
        else
            c = in->get();
        if (c == '\n')
            ++line;
        return c;
    }

    // The next byte without consuming it, or -1 when there is none.
    int peek()
    {
        if (next_byte < 0)
            next_byte = in->get();
        return next_byte;
    }

    // True while a byte is looked ahead or the stream has not yet met its
    // end: right after the last byte was read it still holds.
    bool has_more() const { return next_byte >= 0 || !in->eof(); }

    // From now on the rest of the stream is read through a zlib
    // decompressor; a byte already looked ahead stays in front of it.
    void start_decompression();

    unsigned get_line() const { return line; }

private:
    IO::Base *in;
    std::vector<std::unique_ptr<IO::Base>> decompressors; // oldest first
    unsigned line = 1;
    int next_byte = -1;
};

} // namespace Orv::DataFile
