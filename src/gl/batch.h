#pragma once
// A list of vertex indices of one primitive type, drawn with one element
// draw call; a Bufferable, so the batches of a mesh share one element
// buffer.
//
// Indices take the smallest index type that holds them, widening by
// themselves as larger ones arrive: UNSIGNED_BYTE up to 254, UNSIGNED_SHORT
// up to 65534, since the all-ones value of a type is its primitive-restart
// index. Batches of one type append to each other; strips, loops and fans
// are joined by a restart index when the context can restart primitives
// (GL_ORV_primitive_restart, or GL_NV_primitive_restart with the
// fixed-function API), otherwise strips by degenerate indices. A join onto
// an empty batch adds nothing, and restart indices of an appended batch stay
// restart indices.
//
// The restart state of the context is one record for all batches: a draw
// changes it only when the batch needs another restart index, or when the
// index enabled could hit one of the batch's indices. Every change marks the
// batch dirty; a draw from a buffer uploads a dirty batch first. A batch in
// no buffer draws from client memory, which only a compatibility context
// takes.
//
// Filling makes no GL call; drawing needs the context's thread. Errors:
// invalid_operation "Batch::set_data_type" for a type too small for the
// largest index, std::invalid_argument "Batch::set_data_type" for a type
// that holds no indices, std::invalid_argument "Batch::append" for a batch
// of another primitive type, std::out_of_range "Batch::get_index";
// unsupported_extension for loop, strip and fan joins and restart changes
// without a way to restart, for instanced draws without
// GL_ARB_draw_instanced, and for drawing quads without the fixed-function
// API. A failed call changes nothing.

#include "datafile/object_loader.h"
#include "gl/bufferable.h"
#include "gl/data_type.h"
#include "gl/primitive_type.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Orv::GL {

class Batch: public Bufferable {
public:
    class Loader;

    // Empty, UNSIGNED_BYTE, in no buffer.
    explicit Batch(PrimitiveType type);

    PrimitiveType get_type() const { return prim_type; }
    DataType get_data_type() const { return data_type; }
    // Converts the stored indices; restart indices stay restart indices.
    void set_data_type(DataType type);
    // Bytes per index: 1, 2 or 4.
    unsigned get_index_size() const { return index_size; }
    // Indices stored, joins included.
    unsigned size() const { return count; }
    bool empty() const { return count == 0; }
    unsigned get_index(unsigned position) const;
    // Of the indices appended (joins of restart indices excluded); both 0
    // while empty.
    unsigned get_min_index() const { return min_index; }
    unsigned get_max_index() const { return max_index; }
    // Whether the data holds restart indices.
    bool has_restart() const { return restart; }

    void append(unsigned index)
    {
        append_index(index);
        grown();
    }
    // Takes the type of the list's largest index first and reserves once.
    void append(const std::vector<unsigned> &indices);
    // other may be this batch: a copy of its indices is appended.
    void append(const Batch &other);
    // What append of a batch of this type holding the indices does, joins
    // and errors included, without making that batch.
    void append_joined(const std::vector<unsigned> &indices);
    // One index, without offset update or dirty flag.
    void append_index(unsigned index)
    {
        if (!count) {
            min_index = max_index = index;
        } else {
            min_index = index < min_index ? index : min_index;
            max_index = index > max_index ? index : max_index;
        }
        if (max_index > type_limit)
            widen(max_index);
        store(index);
    }
    // Empty again and UNSIGNED_BYTE, of the same primitive type; keeps the
    // storage for what comes next.
    void clear();
    // Whether a batch of that type can be appended to this one.
    bool can_append(PrimitiveType other) const;

    // One glDrawRangeElements (glDrawElements without range draws) of the
    // whole batch, with the batch's buffer bound to ELEMENT_ARRAY_BUFFER for
    // the call; while a vertex setup is bound, that must be its index
    // buffer.
    void draw();
    void draw_instanced(unsigned instances);
    // The restart and upload steps of a draw; returns what the draw call
    // takes as indices (the offset in the buffer, or the data's address).
    const void *prepare_draw();

    // Enables primitive restart with that index, or disables it for 0;
    // setting 0 while it is off makes no call.
    static void set_restart_index(unsigned index);
    static unsigned get_restart_index() { return restart_state; }

    unsigned get_data_size() const override { return count * index_size; }
    const void *get_data_pointer() const override { return data.data(); }
    unsigned get_alignment() const override { return index_size; }

private:
    unsigned restart_value() const;
    // Stores the value as it is, in the present type.
    void store(unsigned value)
    {
        const std::size_t end = std::size_t(count) * index_size;
        if (data.size() < end + index_size)
            grow(end + index_size);
        std::uint8_t *at = data.data() + end;
        if (index_size == 4) {
            const std::uint32_t v = value;
            std::memcpy(at, &v, 4);
        } else if (index_size == 2) {
            const std::uint16_t v = std::uint16_t(value);
            std::memcpy(at, &v, 2);
        } else {
            *at = std::uint8_t(value);
        }
        ++count;
    }
    // To the smallest type that holds the index.
    void widen(unsigned largest);
    // Room for at least that many bytes, doubling.
    void grow(std::size_t bytes);
    void append_indices(const std::uint8_t *source, unsigned source_count, DataType source_type, bool source_restart);
    // Indices without restart ones, lowest and highest known: widened
    // once and stored in one pass.
    void append_plain(const std::uint8_t *source, unsigned source_count, unsigned source_size, unsigned lowest,
                      unsigned highest);
    void join(unsigned first_of_other);
    // After a change of the data size, or also of the alignment.
    void grown()
    {
        // The offset of this batch depends only on the ones before it and
        // its alignment; those behind it move.
        if (get_next())
            update_offset();
        mark_dirty();
    }
    void changed();

    PrimitiveType prim_type;
    DataType data_type = UNSIGNED_BYTE;
    unsigned index_size = 1;
    // The largest index the type holds apart from its restart index.
    unsigned type_limit = 0xFE;
    // Leaves new elements uninitialised: growing the data fills nothing.
    template<class T>
    struct Uninitialised: std::allocator<T> {
        template<class U>
        struct rebind {
            using other = Uninitialised<U>;
        };
        template<class U>
        void construct(U *p) noexcept
        {
            ::new (static_cast<void *>(p)) U;
        }
        template<class U, class... A>
        void construct(U *p, A &&...args)
        {
            ::new (static_cast<void *>(p)) U(std::forward<A>(args)...);
        }
    };

    // count indices of index_size bytes; the vector may be longer.
    std::vector<std::uint8_t, Uninitialised<std::uint8_t>> data;
    unsigned count = 0;
    unsigned min_index = 0;
    unsigned max_index = 0;
    bool restart = false;

    // The restart index set in the context; 0 while restart is off.
    static inline unsigned restart_state = 0;
};

// "indices" with a list of unsigned integers appends them.
class Batch::Loader: public DataFile::ObjectLoader<Batch> {
public:
    explicit Loader(Batch &batch);

private:
    void indices(const std::vector<unsigned> &list);
};

} // namespace Orv::GL
