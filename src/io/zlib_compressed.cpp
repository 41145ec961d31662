/*
 * Runs zlib over the stream below through two fixed buffers. When reading, compressed bytes from
 * below fill in_buffer, inflate fills out_buffer, and do_read copies them out. When writing,
 * do_write fills in_buffer, compress_data deflates into out_buffer, and write_out passes those
 * bytes below. Waiting output always sits at the start of out_buffer, up to zlib's next_out, and
 * consume_output shifts any rest back to the start. The constructor fixes one direction for the
 * object's life, and the destructor finishes a written stream before ending zlib's state.
 */
#include "io/zlib_compressed.h"

#include "io/exceptions.h"
#include "strings/format.h"

#include <algorithm>
#include <cstring>
#include <sigc++/functors/mem_fun.h>
#include <zlib.h>

namespace Orv::IO {

zlib_error::zlib_error(const std::string &function, int code)
    : std::runtime_error(format("%s: %s", function, zError(code))), code(code)
{
}

ZlibCompressed::ZlibCompressed(Base &b, Mode m, unsigned level): below(&b)
{
    // Only read and write bits survive. For example, M_RDWR over a read-only stream gives M_READ,
    // while over a read-write stream it stays M_RDWR and is refused, since one object runs one
    // direction.
    mode = m & b.get_mode() & M_RDWR;
    if (mode != M_READ && mode != M_WRITE)
        throw invalid_access(m);
    // The buffers come first, so that no allocation fails once zlib holds
    // state that only the destructor ends.
    in_buffer = std::make_unique<char[]>(buffer_size);
    out_buffer = std::make_unique<char[]>(buffer_size);
    priv = std::make_unique<z_stream>();
    const int code = mode == M_WRITE ? deflateInit(priv.get(), static_cast<int>(level)) : inflateInit(priv.get());
    if (code != Z_OK)
        throw zlib_error(mode == M_WRITE ? "deflateInit" : "inflateInit", code);
    priv->next_in = reinterpret_cast<Bytef *>(in_buffer.get());
    priv->avail_in = 0;
    priv->next_out = reinterpret_cast<Bytef *>(out_buffer.get());
    priv->avail_out = buffer_size;
    // Connected last, after every step that can throw; sigc::trackable disconnects it when this
    // object is destroyed.
    below->signal_flush_required.connect(sigc::mem_fun(*this, &ZlibCompressed::flush));
}

ZlibCompressed::ZlibCompressed(Base &b, unsigned level): ZlibCompressed(b, b.get_mode() & M_RDWR, level)
{
}

ZlibCompressed::~ZlibCompressed()
{
    if (mode == M_WRITE) {
        try {
            // Each pass deflates with Z_FINISH and writes out, stopping once zlib reports the end
            // or the stream below takes nothing, so a stuck stream cannot loop forever.
            while (compress_data(Z_FINISH)) {
            }
        } catch (...) {
            // A destructor has no one to tell.
        }
        deflateEnd(priv.get());
    } else {
        inflateEnd(priv.get());
    }
}

void ZlibCompressed::set_block(bool)
{
    throw std::logic_error("ZlibCompressed::set_block");
}

void ZlibCompressed::set_inherit(bool)
{
    throw std::logic_error("ZlibCompressed::set_inherit");
}

Handle &ZlibCompressed::get_handle(Mode)
{
    throw std::logic_error("ZlibCompressed::get_handle");
}

unsigned ZlibCompressed::output_waiting() const
{
    // zlib advances next_out as it writes, so the distance from the buffer's start is the count
    // waiting.
    return static_cast<unsigned>(reinterpret_cast<char *>(priv->next_out) - out_buffer.get());
}

void ZlibCompressed::consume_output(unsigned n)
{
    // With 300 waiting and n 100, the other 200 move to the front, next_out ends 200 bytes in and
    // avail_out grows by 100.
    std::memmove(out_buffer.get(), out_buffer.get() + n, output_waiting() - n);
    priv->next_out -= n;
    priv->avail_out += n;
}

unsigned ZlibCompressed::do_read(char *buffer, unsigned size)
{
    check_access(M_READ);
    if (size == 0)
        return 0;
    z_stream &z = *priv;
    unsigned done = 0;
    while (done < size) {
        // Output already waiting is handed out first, so the end flag stops the loop only once it
        // is gone.
        if (const unsigned waiting = output_waiting()) {
            const unsigned n = std::min(waiting, size - done);
            std::memcpy(buffer + done, out_buffer.get(), n);
            consume_output(n);
            done += n;
        } else if (stream_end) {
            break;
        } else if (z.avail_in) {
            // Runs only with the output buffer empty, so inflate always has the full buffer_size
            // of room.
            const int code = inflate(&z, Z_NO_FLUSH);
            if (code == Z_STREAM_END)
                stream_end = true;
            else if (code != Z_OK)
                throw zlib_error("inflate", code);
        } else {
            // Refilled only when zlib has used all input, so the buffer restarts at its beginning.
            z.next_in = reinterpret_cast<Bytef *>(in_buffer.get());
            const unsigned n = below->read(in_buffer.get(), buffer_size);
            z.avail_in = n;
            if (n == 0) {
                // The data stopped before zlib's end of stream: a cut file
                // must not pass for a whole one.
                if (below->eof())
                    throw zlib_error("inflate", Z_BUF_ERROR);
                break; // nothing available yet
            }
        }
    }
    // The end is marked only on a call that delivers nothing, so the last bytes are returned
    // before eof shows.
    if (done == 0 && stream_end)
        set_eof();
    return done;
}

bool ZlibCompressed::write_out()
{
    // The stream below may take only part, so this repeats, and consume_output keeps the rest at
    // the front.
    while (const unsigned waiting = output_waiting()) {
        const unsigned n = below->write(out_buffer.get(), waiting);
        if (n == 0)
            return false;
        consume_output(n);
    }
    return true;
}

bool ZlibCompressed::compress_data(int flush_mode)
{
    // The destructor clears the flag even when deflate or a write below throws.
    struct Busy {
        bool &flag;
        explicit Busy(bool &f): flag(f) { flag = true; }
        ~Busy() { flag = false; }
    } busy(compressing);
    z_stream &z = *priv;
    if (z.avail_in == 0 && flush_mode == Z_NO_FLUSH)
        return false;
    const int code = deflate(&z, flush_mode);
    // Z_BUF_ERROR: nothing to do, as for a second flush with no new input.
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR)
        throw zlib_error("deflate", code);
    // Taken before write_out empties the room: a full buffer means zlib may hold more output for
    // this flush.
    const bool output_full = z.avail_out == 0;
    if (!write_out())
        return false;
    if (code == Z_STREAM_END || code == Z_BUF_ERROR)
        return false;
    // Finishing goes on until zlib reports the end; a flush is complete
    // unless zlib filled the room and so may hold more.
    return flush_mode == Z_FINISH || output_full || z.avail_in > 0;
}

unsigned ZlibCompressed::do_write(const char *data, unsigned size)
{
    check_access(M_WRITE);
    if (size == 0)
        return 0;
    z_stream &z = *priv;
    unsigned taken = 0;
    while (taken < size) {
        char *waiting = reinterpret_cast<char *>(z.next_in);
        // Pending input moves to the front only when the free tail is too small and there is a gap
        // to reclaim. For example, 100 bytes pending at offset 900 with 500 to add leave a tail of
        // 24, so they move to offset 0, giving 924 bytes of room.
        if (buffer_size - (waiting + z.avail_in - in_buffer.get()) < size - taken && waiting != in_buffer.get()) {
            std::memmove(in_buffer.get(), waiting, z.avail_in);
            z.next_in = reinterpret_cast<Bytef *>(in_buffer.get());
            waiting = in_buffer.get();
        }
        const auto room = static_cast<unsigned>(buffer_size - (waiting + z.avail_in - in_buffer.get()));
        const unsigned n = std::min(room, size - taken);
        std::memcpy(waiting + z.avail_in, data + taken, n);
        z.avail_in += n;
        taken += n;
        // Compresses until zlib has taken all input; if the stream below stops accepting while
        // input remains, the count copied so far is returned, though part of it still sits in
        // in_buffer.
        while (z.avail_in) {
            if (!compress_data(Z_NO_FLUSH) && z.avail_in)
                return taken;
        }
    }
    return size;
}

void ZlibCompressed::flush()
{
    // A read object has nothing to compress, and a flush signalled while a step writes below is
    // dropped.
    if (mode != M_WRITE || compressing)
        return;
    // Repeats Z_SYNC_FLUSH until a step neither fills the room nor leaves input, or the stream
    // below takes nothing.
    while (compress_data(Z_SYNC_FLUSH)) {
    }
}

} // namespace Orv::IO
