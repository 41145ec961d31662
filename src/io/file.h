#pragma once
// A named file, open from construction to destruction.
//
// Every read and write is one system call; a write with M_APPEND first
// moves to the end through seek. The handle is closed in child processes
// unless the mode has M_INHERIT. seek and the destructor emit
// signal_flush_required first.

#include "io/descriptor_stream.h"
#include "io/seekable.h"

#include <stdexcept>
#include <string>

namespace Orv::IO {

// Opening for reading found no such file in an existing directory. The text
// is the file name.
class file_not_found: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Exclusive creation found the file there. The text is the file name.
class file_already_exists: public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class File: public DescriptorStream<Seekable> {
public:
    // What opening for writing does: create when missing, empty, or fail
    // when the file exists (only with C_CREATE, never with C_TRUNCATE).
    enum CreateMode: unsigned { C_CREATE = 1, C_TRUNCATE = 2, C_EXCLUSIVE = 4 };

    // Throws std::invalid_argument "File::File mode" for a mode with neither
    // M_READ nor M_WRITE and "File::File create" for bad create flags;
    // file_not_found, file_already_exists, or Orv::system_error
    // "CreateFile(<name>)" (a missing directory on the way among others).
    // Without M_WRITE the create flags are not used.
    explicit File(const std::string &name, Mode mode = M_READ, unsigned create = C_CREATE | C_TRUNCATE);
    ~File() override;

    // Throws std::invalid_argument "sys_seek_type" for an unknown origin and
    // Orv::system_error "SetFilePointer" when the system refuses.
    SeekOffset seek(SeekOffset offset, SeekType type) override;
    SeekOffset tell() const override;
    // Nothing: every write has reached the system already.
    virtual void sync();

protected:
    // Throws Orv::system_error "WriteFile".
    unsigned do_write(const char *data, unsigned size) override;
};

} // namespace Orv::IO
