#pragma once
// A zlib-format filter over another stream: what is written is compressed
// into it, what is read is decompressed from it.
//
// The stream below is not owned. Works in pieces of 1024 bytes on both
// sides. Reading ends at zlib's end of stream; input that stops before it
// is an error. Writing: flush (also run when the stream below emits
// signal_flush_required) makes everything written so far decodable, and
// the stream is complete only once the object is destroyed, where a failure
// to finish it is lost.

#include "io/base.h"

#include <sigc++/trackable.h>

#include <memory>
#include <stdexcept>
#include <string>

struct z_stream_s;

namespace Orv::IO {

// A failure of zlib: "function: zlib's message". The code is zlib's.
class zlib_error: public std::runtime_error {
public:
    zlib_error(const std::string &function, int code);

    int code;
};

class ZlibCompressed: public Base, public sigc::trackable {
public:
    static constexpr unsigned buffer_size = 1024;

    // For reading or writing: the given mode's read and write bits that the
    // stream below has too, which must be exactly one of them, else
    // invalid_access of the given mode. level: 0 to 9, for writing. Throws
    // zlib_error "inflateInit" / "deflateInit".
    ZlibCompressed(Base &below, Mode mode, unsigned level);
    // As the other, with the stream below's read and write bits; the
    // invalid_access names those bits.
    ZlibCompressed(Base &below, unsigned level);
    // A mode without a level is a mistake, not a level.
    ZlibCompressed(Base &below, Mode mode) = delete;
    ~ZlibCompressed() override;

    void set_block(bool) override;
    void set_inherit(bool) override;
    Handle &get_handle(Mode) override;

    // Writing: compresses what waits and writes it all out with zlib's sync
    // flush. Reading: nothing.
    void flush();

protected:
    // Throws zlib_error "deflate".
    unsigned do_write(const char *data, unsigned size) override;
    // Returns fewer bytes than asked only at the end of the data, or when
    // the stream below has nothing available yet. Throws zlib_error
    // "inflate" for corrupt data and for data cut short.
    unsigned do_read(char *buffer, unsigned size) override;

private:
    // One step of compression with a zlib flush mode; true while another
    // step could make progress.
    bool compress_data(int flush_mode);
    // Writes out all compressed bytes waiting; false when the stream below
    // took nothing.
    bool write_out();
    // Compressed or decompressed bytes at the start of the output buffer,
    // not yet passed on.
    unsigned output_waiting() const;
    // Gives the first n waiting output bytes back to zlib's output room.
    void consume_output(unsigned n);

    Base *below = nullptr;
    std::unique_ptr<char[]> in_buffer;
    std::unique_ptr<char[]> out_buffer;
    bool stream_end = false;
    // A compression step is writing below: a flush signalled from there
    // must not start another.
    bool compressing = false;
    std::unique_ptr<z_stream_s> priv;
};

} // namespace Orv::IO
