/*
 * Stores indices in a byte vector whose element width follows data_type, and keeps min_index,
 * max_index and the restart flag current as indices arrive one at a time, as lists or as whole
 * batches. Widening goes through widen and set_data_type, which rewrite the stored data in place.
 * Joins between batches go through join, which stores either a restart index or degenerate
 * indices. GL entry points that depend on extensions (the restart calls, and range or plain
 * element draws) are chosen once, on first use, into function-local statics. Every draw runs
 * prepare_draw first, which matches the class-wide restart state to the batch and uploads dirty
 * data.
 */
#include "gl/batch.h"

#include "gl/bind_restore.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_draw_instanced.h"
#include "gl/extensions/ext_draw_range_elements.h"
#include "gl/extensions/nv_primitive_restart.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/extensions/orv_primitive_restart.h"
#include "gl/require.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Orv::GL {

namespace {

unsigned size_of(DataType type)
{
    return type == UNSIGNED_SHORT ? 2 : type == UNSIGNED_INT ? 4 : 1;
}

// All bits of the type's size set.
unsigned restart_of(DataType type)
{
    return type == UNSIGNED_SHORT ? 0xFFFF : type == UNSIGNED_INT ? 0xFFFFFFFF : 0xFF;
}

// Reads through memcpy, so the data need no alignment; any size other than 2 or 4 reads a single
// byte.
unsigned read_index(const std::uint8_t *at, unsigned size)
{
    switch (size) {
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    case 4: {
        std::uint32_t v;
        std::memcpy(&v, at, sizeof v);
        return v;
    }
    }
    return *at;
}

// Keeps only the low bytes of value: 0x1234 written with size 1 stores 0x34.
void write_index(std::uint8_t *at, unsigned size, unsigned value)
{
    switch (size) {
    case 2: {
        const std::uint16_t v = std::uint16_t(value);
        std::memcpy(at, &v, sizeof v);
        return;
    }
    case 4: {
        const std::uint32_t v = value;
        std::memcpy(at, &v, sizeof v);
        return;
    }
    }
    *at = std::uint8_t(value);
}

bool joins_by_restart_only(PrimitiveType type)
{
    return type == LINE_LOOP || type == LINE_STRIP || type == TRIANGLE_FAN;
}

// The NV way needs the fixed-function API for its client state; without it
// the context cannot restart, and strips fall back to degenerate joins.
bool restart_available()
{
    return ORV_primitive_restart || (NV_primitive_restart && ORV_legacy_features);
}

// The Require objects are function-local statics, so a check that passed costs nothing afterwards.
// A constructor that throws leaves its static unbuilt, so a later call checks again.
void require_nv_restart()
{
    static const Require nv(NV_primitive_restart);
    static const Require legacy(ORV_legacy_features);
}

// Loops, line strips and fans join only by restart indices.
inline void require_joins(PrimitiveType type)
{
    // With GL_ORV_primitive_restart every type can be joined; only the NV route can still fail
    // here.
    if (joins_by_restart_only(type) && !ORV_primitive_restart)
        require_nv_restart();
}

// How the context restarts primitives, chosen at the first change.
struct RestartCalls {
    void (*enable)();
    void (*disable)();
    void (*index)(GLuint);
};

const RestartCalls &restart_calls()
{
    // Built on the first call that needs it. If the NV requirements throw, the static stays
    // unbuilt and the next call tries again.
    static const RestartCalls calls = []() -> RestartCalls {
        if (ORV_primitive_restart)
            return {[] { glEnable(GL_PRIMITIVE_RESTART); }, [] { glDisable(GL_PRIMITIVE_RESTART); },
                    [](GLuint i) { glPrimitiveRestartIndex(i); }};
        Require nv(NV_primitive_restart);
        Require legacy(ORV_legacy_features);
        return {[] { glEnableClientState(GL_PRIMITIVE_RESTART_NV); },
                [] { glDisableClientState(GL_PRIMITIVE_RESTART_NV); },
                [](GLuint i) { glPrimitiveRestartIndexNV(i); }};
    }();
    return calls;
}

using DrawCall = void (*)(PrimitiveType, unsigned, unsigned, GLsizei, DataType, const void *);

DrawCall draw_call()
{
    // Without GL_EXT_draw_range_elements the min and max arguments are simply dropped.
    static const DrawCall call = EXT_draw_range_elements
        ? DrawCall([](PrimitiveType p, unsigned min, unsigned max, GLsizei n, DataType t, const void *at) {
              glDrawRangeElements(p, min, max, n, t, at);
          })
        : DrawCall([](PrimitiveType p, unsigned, unsigned, GLsizei n, DataType t, const void *at) {
              glDrawElements(p, n, t, at);
          });
    return call;
}

} // namespace

Batch::Batch(PrimitiveType type) : prim_type(type) {}

unsigned Batch::restart_value() const
{
    return restart_of(data_type);
}

unsigned Batch::get_index(unsigned position) const
{
    if (position >= count)
        throw std::out_of_range("Batch::get_index");
    return read_index(data.data() + std::size_t(position) * index_size, index_size);
}

void Batch::set_data_type(DataType type)
{
    // Both checks run before anything changes, so a rejected type leaves the batch as it was.
    // max_index leaves out restart indices, so a byte batch with max_index 254 and restart indices
    // still passes.
    if ((type == UNSIGNED_BYTE && max_index >= 0xFF) || (type == UNSIGNED_SHORT && max_index > 0xFFFE))
        throw invalid_operation("Batch::set_data_type");
    if (type != UNSIGNED_BYTE && type != UNSIGNED_SHORT && type != UNSIGNED_INT)
        throw std::invalid_argument("Batch::set_data_type");

    const unsigned old_size = index_size;
    const unsigned new_size = size_of(type);
    if (new_size > old_size) {
        // From the end, so that no index is overwritten before it is read.
        const unsigned old_restart = restart_value();
        const unsigned new_restart = restart_of(type);
        // The vector only grows here; a later narrowing keeps the longer vector.
        if (data.size() < std::size_t(count) * new_size)
            data.resize(std::size_t(count) * new_size);
        // Byte to short: index 3 moves to bytes 6 and 7, which held indices 6 and 7, and those
        // were already moved because the loop runs downwards.
        for (std::size_t i = count; i-- > 0;) {
            const unsigned v = read_index(data.data() + i * old_size, old_size);
            // An old restart value becomes the new type's restart value, so 0xFF becomes 0xFFFF
            // rather than 0x00FF.
            write_index(data.data() + i * new_size, new_size, v == old_restart ? new_restart : v);
        }
    } else if (new_size < old_size) {
        // The low bits of a restart index are the narrow restart index.
        for (std::size_t i = 0; i < count; ++i)
            write_index(data.data() + i * new_size, new_size, read_index(data.data() + i * old_size, old_size));
    }
    data_type = type;
    index_size = new_size;
    // UNSIGNED_INT has nothing to widen to, so its limit is the full range; the other types stop
    // one below their restart value, at 0xFE and 0xFFFE.
    type_limit = restart_of(type) == 0xFFFFFFFF ? 0xFFFFFFFF : restart_of(type) - 1;
    // changed rather than grown, because the alignment (the index size) may have changed as well.
    changed();
}

void Batch::clear()
{
    data_type = UNSIGNED_BYTE;
    index_size = 1;
    type_limit = 0xFE;
    count = 0;
    min_index = max_index = 0;
    restart = false;
    changed();
}

void Batch::changed()
{
    // update_offset runs every time here, unlike in grown, because this batch's own offset depends
    // on its alignment.
    update_offset();
    mark_dirty();
}

void Batch::grow(std::size_t bytes)
{
    // At least doubles, with 64 bytes of slack: from 0 bytes a request for 1 gives 65, and from
    // 100 bytes a request for 101 gives 200.
    data.resize(std::max<std::size_t>(2 * data.size(), bytes + 64));
}

void Batch::widen(unsigned largest)
{
    // Called only when largest exceeds type_limit: 300 gives UNSIGNED_SHORT and 70000 gives
    // UNSIGNED_INT.
    set_data_type(largest > 0xFFFE ? UNSIGNED_INT : UNSIGNED_SHORT);
}

void Batch::append(const std::vector<unsigned> &indices)
{
    if (indices.empty())
        return;
    // Widening once for the largest index stores what widening index by
    // index would, since a list holds no restart indices.
    unsigned lowest = indices[0], highest = indices[0];
    for (unsigned i: indices) {
        lowest = std::min(lowest, i);
        highest = std::max(highest, i);
    }
    // While the batch is empty the old max_index of 0 is ignored, so the first list sets the range
    // by itself.
    const unsigned new_max = count ? std::max(max_index, highest) : highest;
    if (new_max > type_limit)
        widen(new_max);

    const std::size_t end = std::size_t(count) * index_size;
    const std::size_t needed = end + indices.size() * index_size;
    if (data.size() < needed)
        data.resize(needed);
    min_index = count ? std::min(min_index, lowest) : lowest;
    max_index = new_max;
    std::uint8_t *out = data.data() + end;
    switch (index_size) {
    case 4:
        // Copies the list's elements as they are, which relies on unsigned being 4 bytes wide.
        static_assert(sizeof(unsigned) == 4);
        std::memcpy(out, indices.data(), indices.size() * 4);
        break;
    case 2:
        for (unsigned i: indices) {
            const std::uint16_t v = std::uint16_t(i);
            std::memcpy(out, &v, 2);
            out += 2;
        }
        break;
    default:
        for (unsigned i: indices)
            *out++ = std::uint8_t(i);
    }
    count += unsigned(indices.size());
    // grown, not changed: the size changed, and if widening changed the alignment, set_data_type
    // has already called changed.
    grown();
}

void Batch::append(const Batch &other)
{
    // Both checks run before anything is stored, so a rejected batch leaves this one unchanged.
    if (other.prim_type != prim_type)
        throw std::invalid_argument("Batch::append");
    require_joins(prim_type);
    if (!other.count)
        return;

    // Appending to itself reads a copy taken before the join, since the
    // data grows meanwhile.
    std::vector<std::uint8_t> own_copy;
    const std::uint8_t *source = other.data.data();
    if (&other == this) {
        own_copy.assign(data.begin(), data.begin() + get_data_size());
        source = own_copy.data();
    }
    // Captured before join because, when other is this batch, the join and any widening change
    // data_type, restart, count and the range.
    const DataType source_type = other.data_type;
    const bool source_restart = other.restart;
    const unsigned source_count = other.count;
    const unsigned source_min = other.min_index, source_max = other.max_index;
    if (count)
        join(read_index(source, size_of(source_type)));
    // Only data that holds restart indices needs the per-index pass that converts restart values;
    // plain data goes through one pass.
    if (source_restart)
        append_indices(source, source_count, source_type, source_restart);
    else
        append_plain(source, source_count, size_of(source_type), source_min, source_max);
    // store, append_index and append_plain mark nothing dirty themselves, so changed does it once
    // for the whole append, offset included.
    changed();
}

void Batch::append_joined(const std::vector<unsigned> &indices)
{
    require_joins(prim_type);
    if (indices.empty())
        return;
    // On an empty batch nothing is joined; otherwise the list lands after the restart or
    // degenerate indices.
    if (count)
        join(indices[0]);
    append(indices);
}

void Batch::join(unsigned first_of_other)
{
    // List types need no join, because each primitive after the end of one batch starts afresh.
    switch (prim_type) {
    case POINTS:
    case LINES:
    case TRIANGLES:
    case QUADS:
        return;
    default:
        break;
    }
    // Uses store, not append_index, so the restart value stays out of min_index and max_index and
    // never triggers widening.
    if (restart_available()) {
        restart = true;
        store(restart_value());
        return;
    }
    // count is nonzero here, because both callers join only onto a non-empty batch. Loops, line
    // strips and fans never get this far, since require_joins let them through only when
    // restart_available holds.
    const unsigned last = get_index(count - 1);
    // Joining strip 0 1 2 to a strip that starts at 5 adds 2 and 5, making count 5; that is odd,
    // so 5 is added again and the second strip begins at position 6.
    if (prim_type == TRIANGLE_STRIP) {
        append_index(last);
        append_index(first_of_other);
        // The other strip starts at an even position and keeps its winding.
        if (count % 2)
            append_index(first_of_other);
    } else if (prim_type == QUAD_STRIP) {
        append_index(last);
        append_index(last);
        append_index(first_of_other);
        append_index(first_of_other);
    }
}

void Batch::append_indices(const std::uint8_t *source, unsigned source_count, DataType source_type,
                           bool source_restart)
{
    const unsigned size = size_of(source_type);
    const unsigned source_restart_value = restart_of(source_type);
    for (unsigned i = 0; i < source_count; ++i) {
        const unsigned v = read_index(source + std::size_t(i) * size, size);
        // The source's restart value becomes this batch's restart value as of the moment of
        // storing, which reflects any widening by earlier append_index calls.
        if (source_restart && v == source_restart_value) {
            restart = true;
            store(restart_value());
        } else {
            append_index(v);
        }
    }
}

void Batch::append_plain(const std::uint8_t *source, unsigned source_count, unsigned source_size, unsigned lowest,
                         unsigned highest)
{
    // The type ends where widening index by index would take it, and
    // widening converts what is stored already.
    const unsigned new_max = count ? std::max(max_index, highest) : highest;
    if (new_max > type_limit)
        widen(new_max);
    min_index = count ? std::min(min_index, lowest) : lowest;
    max_index = new_max;
    const std::size_t end = std::size_t(count) * index_size;
    const std::size_t needed = end + std::size_t(source_count) * index_size;
    // Uses grow, unlike the list append, so repeated batch appends reserve space geometrically.
    if (data.size() < needed)
        grow(needed);
    std::uint8_t *out = data.data() + end;
    // Equal widths copy in one memcpy; otherwise each index is converted, which also narrows wider
    // source indices whose values fit.
    if (source_size == index_size) {
        std::memcpy(out, source, std::size_t(source_count) * index_size);
    } else {
        for (unsigned i = 0; i < source_count; ++i)
            write_index(out + std::size_t(i) * index_size, index_size,
                        read_index(source + std::size_t(i) * source_size, source_size));
    }
    count += source_count;
}

bool Batch::can_append(PrimitiveType other) const
{
    // Mirrors require_joins without throwing.
    return other == prim_type && (!joins_by_restart_only(prim_type) || restart_available());
}

void Batch::set_restart_index(unsigned index)
{
    // 0 means off; no restart value is 0, since each is all ones.
    if (!index) {
        if (restart_state)
            restart_calls().disable();
    } else {
        // Fetching the calls first means a missing extension throws before enable and before
        // restart_state changes.
        const RestartCalls &calls = restart_calls();
        if (!restart_state)
            calls.enable();
        calls.index(index);
    }
    restart_state = index;
}

const void *Batch::prepare_draw()
{
    // A batch with restart indices needs the context's index to equal its own restart value, for
    // example 0xFFFF for UNSIGNED_SHORT data.
    if (restart) {
        const unsigned r = restart_value();
        if (restart_state != r)
            set_restart_index(r);
    } else if (restart_state && restart_state <= max_index) {
        set_restart_index(0);
    }
    if (get_buffer()) {
        if (is_dirty())
            update_buffer();
        // With a buffer bound, the pointer argument carries the batch's byte offset within that
        // buffer.
        return reinterpret_cast<const void *>(std::uintptr_t(get_offset()));
    }
    return data.data();
}

void Batch::draw()
{
    require_primitive_type(prim_type);
    // Restores the previous element binding afterwards, also when the draw throws.
    BindRestore<Buffer> bound(get_buffer(), ELEMENT_ARRAY_BUFFER);
    const void *indices = prepare_draw();
    draw_call()(prim_type, min_index, max_index, GLsizei(count), data_type, indices);
}

void Batch::draw_instanced(unsigned instances)
{
    // Checked before anything is bound or uploaded, so a missing extension changes nothing.
    static const Require instanced(ARB_draw_instanced);
    require_primitive_type(prim_type);
    BindRestore<Buffer> bound(get_buffer(), ELEMENT_ARRAY_BUFFER);
    const void *indices = prepare_draw();
    // There is no range form here, so min_index and max_index go unused.
    glDrawElementsInstanced(prim_type, GLsizei(count), data_type, indices, GLsizei(instances));
}

Batch::Loader::Loader(Batch &batch) : ObjectLoader(batch)
{
    add("indices", &Loader::indices);
}

void Batch::Loader::indices(const std::vector<unsigned> &list)
{
    obj->append(list);
}

} // namespace Orv::GL
