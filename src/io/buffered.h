#pragma once
// A buffer in front of another stream, so that byte-by-byte reading and
// small writes cost one call below per buffer.
//
// The stream below is not owned. The layer is either reading (the buffer
// holds read-ahead) or writing (it holds pending output); switching from
// writing flushes, switching from reading drops the read-ahead without
// telling the stream below, which is then ahead of the caller. It follows
// the stream below's signal_flush_required with flush, through a connection
// that ends with the layer. Makes no access check: the stream below checks
// when data reaches it. Reads and writes of a whole buffer or more pass
// straight through.

#include "io/base.h"

#include <sigc++/trackable.h>

#include <memory>

namespace Orv::IO {

class Buffered: public Base, public sigc::trackable {
public:
    enum Op { OP_NONE = 0, OP_READ = 1, OP_WRITE = 2 };

    // Takes the mode of the stream below.
    Buffered(Base &below, unsigned buf_size);
    // Writes out pending output; a failure there is lost.
    ~Buffered() override;

    void set_block(bool) override;
    void set_inherit(bool) override;
    Handle &get_handle(Mode) override;

    int put(char c) override;
    bool getline(std::string &line) override;
    int get() override;

    // Writes out pending output, or drops the read-ahead (and with it the
    // end-of-file seen below). Throws std::runtime_error
    // "Couldn't flush all data" when the stream below takes less than all of
    // it; the buffer is empty afterwards either way.
    void flush();
    // Enters a state: leaving writing flushes, leaving reading drops the
    // read-ahead.
    void set_op(Op op);
    // Bytes held: read-ahead or pending output.
    unsigned get_current_size() const { return static_cast<unsigned>(end - pos); }

protected:
    unsigned do_write(const char *data, unsigned size) override;
    // The end-of-file flag follows the stream below: set while it is at its
    // end and no read-ahead is left, cleared otherwise. signal_end_of_file
    // of this layer is never emitted.
    unsigned do_read(char *buffer, unsigned size) override;

private:
    void drop_read_ahead();

    Base *below;
    unsigned buf_size;
    std::unique_ptr<char[]> buf;
    char *pos;
    char *end;
    Op cur_op = OP_NONE;
};

} // namespace Orv::IO
