#pragma once
// The members that a stream over one system descriptor shares, whichever
// interface it implements (a console is an EventObject, a file Seekable).
//
// Blocking and inheritance are kept in the mode only: the descriptor keeps
// its properties. Every read is one system call, and one that finds nothing
// sets the end-of-file flag. The descriptor is not closed here.

#include "io/handle.h"

namespace Orv::IO {

template<class Interface>
class DescriptorStream: public Interface {
public:
    void set_block(bool block) override { this->set_mode_bits(M_NONBLOCK, !block); }
    void set_inherit(bool inherit) override { this->set_mode_bits(M_INHERIT, inherit); }

    Handle &get_handle(Mode m) override
    {
        this->check_access(m);
        return handle;
    }

protected:
    // Throws Orv::system_error "ReadFile".
    unsigned do_read(char *buffer, unsigned size) override
    {
        this->check_access(M_READ);
        if (size == 0)
            return 0;
        const unsigned done = sys_read(handle, buffer, size);
        if (done == 0)
            this->set_eof();
        return done;
    }

    Handle handle;
};

} // namespace Orv::IO
