/*
 * Reads bytes through a window on the stream's own buffer where possible, falling back to the
 * stream's get. The bytes taken are reported to the stream with consume_buffered on refill and on
 * sync. start_decompression stacks zlib streams on top, each reading the one below.
 */
#include "datafile/input.h"

#include "io/zlib_compressed.h"

namespace Orv::DataFile {

Input::Input(IO::Base &in): in(&in) {}

Input::~Input()
{
    // The bytes taken are handed back before the decompressors that read from the stream go away.
    sync();
    // Popping from the back deletes the newest first, since each one wraps the one before it.
    while (!decompressors.empty())
        decompressors.pop_back();
}

void Input::sync()
{
    // A byte that was peeked in the window is moved to next_byte. The stream then counts it as
    // consumed, yet it is still returned next.
    if (pos != end && peeked)
        next_byte = static_cast<unsigned char>(*pos++);
    if (pos != taken)
        in->consume_buffered(static_cast<std::size_t>(pos - taken));
    taken = pos = end = nullptr;
}

bool Input::refill()
{
    if (pos != taken)
        in->consume_buffered(static_cast<std::size_t>(pos - taken));
    const std::string_view bytes = in->buffered_bytes();
    taken = pos = bytes.data();
    end = pos + bytes.size();
    return !bytes.empty();
}

int Input::get_slow()
{
    if (next_byte >= 0) {
        const int c = next_byte;
        next_byte = -1;
        return c;
    }
    // Only when the stream has no buffered bytes does reading fall back to its get.
    if (refill())
        return static_cast<unsigned char>(*pos++);
    return in->get();
}

int Input::peek_slow()
{
    if (next_byte < 0) {
        if (refill())
            return static_cast<unsigned char>(*pos);
        // Without a buffer, a peek reads the byte and keeps it in next_byte, and get_slow returns
        // it first.
        next_byte = in->get();
    }
    return next_byte;
}

void Input::start_decompression()
{
    // The old stream must stand exactly where reading stopped before the decompressor starts
    // taking bytes from it.
    sync();
    decompressors.push_back(std::make_unique<IO::ZlibCompressed>(*in, IO::M_READ, 9));
    in = decompressors.back().get();
}

} // namespace Orv::DataFile
