#pragma once
// A window of fixed start and length into another seekable stream, with a
// position of its own.
//
// The parent is not owned and must outlive the slice. Several slices may
// share one parent: each puts the parent back at its own place before every
// access (knowing from the parent's signal_flush_required when it moved) and
// holds the parent's lock for every operation. A memory parent emits no
// signal when it moves, so only one slice over it may be in use at a time.

#include "io/seekable.h"

#include <sigc++/trackable.h>

namespace Orv::IO {

class Slice: public Seekable, public sigc::trackable {
public:
    // Takes the parent's read and write bits. A negative start or length
    // throws std::invalid_argument "Slice".
    Slice(Seekable &parent, SeekOffset start, SeekOffset length);

    void set_block(bool) override;
    void set_inherit(bool) override;
    int put(char c) override;
    int get() override;
    Handle &get_handle(Mode) override;

    // Throws std::invalid_argument "Slice::seek" for an unknown origin.
    SeekOffset seek(SeekOffset offset, SeekType type) override;
    SeekOffset tell() const override;

protected:
    unsigned do_write(const char *data, unsigned size) override;
    unsigned do_read(char *buffer, unsigned size) override;

private:
    void parent_moved();
    // Seeks the parent back to this slice's place when it may have moved.
    // Throws std::runtime_error "failed to restore position" when the parent
    // ends up elsewhere (and tries again next time).
    void restore();
    // The bytes left in the window, cut to size.
    unsigned left(unsigned size) const;

    Seekable *parent;
    SeekOffset start;
    SeekOffset length;
    SeekOffset position = 0;
    bool sync_position = true;
};

} // namespace Orv::IO
