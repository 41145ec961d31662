#include "gl/bufferable.h"

#include "gl/bind_restore.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"

#include <cstring>
#include <optional>
#include <stdexcept>

namespace Orv::GL {

Bufferable::~Bufferable()
{
    leave_chain();
}

void Bufferable::use_buffer(Buffer *new_buffer, Bufferable *predecessor)
{
    // Behind itself the object would be its own successor, and the walk of
    // update_offset would never end.
    if (predecessor && (predecessor->buffer != new_buffer || predecessor == this))
        throw std::invalid_argument("Bufferable::use_buffer");
    if (buffer)
        leave_chain();
    buffer = new_buffer;
    if (buffer && predecessor) {
        prev = predecessor;
        next = predecessor->next;
        if (next)
            next->prev = this;
        predecessor->next = this;
    }
    dirty = true;
    update_offset();
}

void Bufferable::unlink()
{
    leave_chain();
    buffer = nullptr;
}

void Bufferable::leave_chain()
{
    Bufferable *const successor = next;
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    prev = next = nullptr;
    if (successor)
        successor->update_offset();
}

unsigned Bufferable::computed_offset() const
{
    // The predecessor's last byte (or -1 for the first object) plus the
    // alignment, rounded down to it; the sums wrap on purpose.
    unsigned alignment = get_alignment();
    if (!alignment)
        alignment = 1;
    const unsigned end = prev ? prev->offset + prev->get_data_size() - 1 : 0xFFFFFFFFu;
    const unsigned past = end + alignment;
    // Batches realign at every change of their size; a mask spares them
    // the division.
    if (!(alignment & (alignment - 1)))
        return past & ~(alignment - 1);
    return past - past % alignment;
}

void Bufferable::update_offset()
{
    for (Bufferable *object = this; object; object = object->next) {
        const unsigned o = object->computed_offset();
        if (o == object->offset)
            continue;
        object->offset = o;
        object->dirty = true;
        object->location_changed();
    }
}

template<class F>
void Bufferable::for_each_neighbour(F &&f)
{
    for (Bufferable *p = prev; p; p = p->prev)
        f(*p);
    for (Bufferable *n = next; n; n = n->next)
        f(*n);
}

bool Bufferable::resize_buffer()
{
    if (offset + get_data_size() < buffer->get_size())
        return false;
    const Bufferable *last = this;
    while (last->next)
        last = last->next;
    const unsigned end = last->offset + last->get_data_size();
    if (end <= buffer->get_size())
        return false;
    buffer->data(end, nullptr);
    return true;
}

void Bufferable::update_buffer()
{
    if (!buffer)
        throw invalid_operation("Bufferable::update_buffer");
    // One bind for all the uploads below; each finds the buffer bound.
    std::optional<BindRestore<Buffer>> bound;
    if (!ARB_direct_state_access)
        bound.emplace(buffer, buffer->get_type());
    if (resize_buffer()) {
        // The new storage holds nothing; dirty objects upload themselves.
        for_each_neighbour([](Bufferable &o) {
            if (!o.dirty)
                o.upload_data(nullptr);
        });
    }
    upload_data(nullptr);
    dirty = false;
}

std::unique_ptr<Bufferable::AsyncUpdater> Bufferable::refresh_async()
{
    if (!dirty)
        return nullptr;
    if (!buffer)
        throw invalid_operation("Bufferable::refresh_async");
    return std::make_unique<AsyncUpdater>(*this);
}

void Bufferable::upload_data(void *target)
{
    const unsigned size = get_data_size();
    if (!target)
        buffer->sub_data(offset, size, get_data_pointer());
    else if (size)
        std::memcpy(target, get_data_pointer(), size);
}

Bufferable::AsyncUpdater::AsyncUpdater(Bufferable &object)
    : object(object), buffer(*object.buffer), mapped(nullptr), resized(object.resize_buffer())
{
    try {
        mapped = static_cast<char *>(buffer.map(WRITE_ONLY));
    } catch (...) {
        // The grown buffer holds nothing, and no updater will copy it there.
        if (resized) {
            object.dirty = true;
            object.for_each_neighbour([](Bufferable &o) { o.dirty = true; });
        }
        throw;
    }
}

Bufferable::AsyncUpdater::~AsyncUpdater()
{
    buffer.unmap();
}

void Bufferable::AsyncUpdater::upload_data()
{
    object.upload_data(mapped + object.offset);
    object.dirty = false;
    object.for_each_neighbour([this](Bufferable &o) {
        if (resized || o.dirty) {
            o.upload_data(mapped + o.offset);
            o.dirty = false;
        }
    });
}

} // namespace Orv::GL
