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
        peeked = false;
        const int c = pos != end ? static_cast<unsigned char>(*pos++) : get_slow();
        if (c == '\n')
            ++line;
        return c;
    }

    // The next byte without consuming it, or -1 when there is none.
    int peek()
    {
        peeked = true;
        return pos != end ? static_cast<unsigned char>(*pos) : peek_slow();
    }

    // True while a byte is looked ahead or the stream has not yet met its
    // end: right after the last byte was read it still holds.
    bool has_more() const { return pos != end || next_byte >= 0 || !in->eof(); }

    // From now on the rest of the stream is read through a zlib
    // decompressor; a byte already looked ahead stays in front of it.
    void start_decompression();

    // Brings the stream up to what has been read, a byte looked ahead
    // included, so that others may use it; reading goes on afterwards.
    void sync();

    unsigned get_line() const { return line; }

    // For tokenizers that scan ahead: the bytes get would return next from
    // the stream's buffer, [window_begin, window_end); empty when none are
    // buffered or a byte waits outside the buffer.
    const char *window_begin() const { return pos; }
    const char *window_end() const { return end; }
    // Consumes the window up to to (exclusive), which held the given number
    // of line feeds; the byte at to counts as looked ahead.
    void advance(const char *to, unsigned newlines)
    {
        pos = to;
        line += newlines;
        peeked = true;
    }
    // The same as reading the window up to to with get: nothing is looked
    // ahead afterwards.
    void skip(const char *to, unsigned newlines)
    {
        pos = to;
        line += newlines;
        peeked = false;
    }

private:
    int get_slow();
    int peek_slow();
    // Points the window at the stream's buffered bytes; false when it has
    // none.
    bool refill();

    IO::Base *in;
    std::vector<std::unique_ptr<IO::Base>> decompressors; // oldest first
    unsigned line = 1;
    // Bytes come from a window on the stream's own buffer where it has one,
    // without a virtual call each: [taken, pos) read, [pos, end) to come,
    // the byte at pos being the one looked ahead. Only when the window is
    // empty is a byte looked ahead taken from the stream, into next_byte.
    // The stream learns how many bytes of its buffer were taken at sync.
    int next_byte = -1;
    const char *taken = nullptr;
    const char *pos = nullptr;
    const char *end = nullptr;
    // The last access was a peek: the stream has given that byte up.
    bool peeked = false;
};

} // namespace Orv::DataFile
