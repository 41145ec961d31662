#pragma once
// The base of objects whose data lives in a region of a shared Buffer:
// vertex arrays, index batches, uniform blocks.
//
// Objects sharing a buffer form a chain; each lies right behind its
// predecessor, its offset rounded up to its own alignment, the first at 0.
// The chain and the dirty flags are kept here: joining, leaving or resizing
// moves the objects behind, marks them dirty and tells each that it moved.
// update_buffer uploads one object, growing the buffer when the chain has
// outgrown it (which loses the old contents, so the clean neighbours are
// uploaded again). refresh_async prepares the same through a mapping, so
// that the copy can run on another thread.
//
// Does not own the buffer or the other objects of the chain; destroying an
// object takes it out of its chain. Not copyable: a copy would belong to no
// chain and its links would lie. Everything but AsyncUpdater::upload_data
// runs on the GL thread.

#include <memory>

namespace Orv::GL {

class Buffer;

class Bufferable {
public:
    class AsyncUpdater;

    Bufferable() = default;
    virtual ~Bufferable();
    Bufferable(const Bufferable &) = delete;
    Bufferable &operator=(const Bufferable &) = delete;

    virtual unsigned get_data_size() const = 0;
    virtual const void *get_data_pointer() const = 0;
    // Of the offset, in bytes; 0 counts as 1.
    virtual unsigned get_alignment() const { return 1; }

    Buffer *get_buffer() const { return buffer; }
    unsigned get_offset() const { return offset; }
    Bufferable *get_prev() const { return prev; }
    Bufferable *get_next() const { return next; }
    bool is_dirty() const { return dirty; }

    // Joins the chain of buffer right behind predecessor (at the start of a
    // new chain when it is null), leaving its former chain; a null buffer
    // only leaves. std::invalid_argument "Bufferable::use_buffer", with
    // nothing changed, when predecessor is in another buffer or is this
    // object. The object is dirty afterwards.
    void use_buffer(Buffer *buffer, Bufferable *predecessor = nullptr);
    // Leaves the chain and the buffer; offset and dirty flag stay.
    void unlink();
    // Recomputes the offsets from this object to the end of the chain; to be
    // called whenever the data size changes.
    void update_offset();
    // Grows the buffer, without data, to the chain's end when this object
    // reaches the buffer's end and the chain ends beyond it; true when it
    // did.
    bool resize_buffer();
    // Uploads the data (see above) and makes the object clean.
    // invalid_operation "Bufferable::update_buffer" outside any buffer.
    void update_buffer();
    // Null when the object is clean (nothing is mapped then); otherwise a
    // new updater. invalid_operation "Bufferable::refresh_async" for a
    // dirty object outside any buffer.
    std::unique_ptr<AsyncUpdater> refresh_async();

protected:
    void mark_dirty() { dirty = true; }
    // Called after the offset changed.
    virtual void location_changed() {}
    // Writes the data at the object's offset with Buffer::sub_data, or, with
    // a target, copies it there.
    virtual void upload_data(void *target);

private:
    void leave_chain();
    unsigned computed_offset() const;
    // The other objects of the chain: the predecessors from the nearest,
    // then the successors from the nearest.
    template<class F>
    void for_each_neighbour(F &&f);

    Buffer *buffer = nullptr;
    unsigned offset = 0;
    Bufferable *next = nullptr;
    Bufferable *prev = nullptr;
    bool dirty = false;
};

// A refresh of one object and its dirty neighbours through a mapping of the
// whole buffer: made on the GL thread (grows the buffer if needed, maps it
// write-only), upload_data on any thread (only copies; the chain must not
// change meanwhile), destroyed on the GL thread (unmaps). When the buffer
// had to grow, every object of the chain is copied, since its old contents
// are gone. Building it throws what Buffer::map throws.
class Bufferable::AsyncUpdater {
public:
    explicit AsyncUpdater(Bufferable &object);
    ~AsyncUpdater();
    AsyncUpdater(const AsyncUpdater &) = delete;
    AsyncUpdater &operator=(const AsyncUpdater &) = delete;

    // Copies and marks each copied object clean.
    void upload_data();

private:
    Bufferable &object;
    Buffer &buffer;
    char *mapped;
    bool resized;
};

} // namespace Orv::GL
