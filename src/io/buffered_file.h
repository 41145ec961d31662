#pragma once
// A file behind an 8192-byte buffer, with the position the caller sees.
//
// The file reads ahead a block at a time, so its own position runs ahead of
// the caller's; tell answers from the count kept here. Writes need M_WRITE
// at once (not only when the buffer is passed on). Pending output is written
// out at a seek, at a read and at destruction, where a failure is lost.

#include "io/buffered.h"
#include "io/file.h"
#include "io/seekable.h"

#include <string>

namespace Orv::IO {

class BufferedFile: public Seekable {
public:
    static constexpr unsigned buffer_size = 8192;

    // Opens the file as File does, with the same failures.
    explicit BufferedFile(const std::string &name, Mode mode = M_READ,
                          unsigned create = File::C_CREATE | File::C_TRUNCATE);

    // Sets or clears M_NONBLOCK in the file's mode.
    void set_block(bool block) override;
    void set_inherit(bool) override;
    Handle &get_handle(Mode) override;

    int put(char c) override;
    bool getline(std::string &line) override;
    int get() override;

    // Throws what File::seek throws.
    SeekOffset seek(SeekOffset offset, SeekType type) override;
    SeekOffset tell() const override { return position; }

protected:
    unsigned do_write(const char *data, unsigned size) override;
    unsigned do_read(char *buffer, unsigned size) override;

private:
    // Before a write after reads: the file stands past its read-ahead, so
    // it is put back at the caller's position.
    void prepare_write();

    File file;
    Buffered buffered;
    SeekOffset position = 0;
    bool file_ahead = false;
};

} // namespace Orv::IO
