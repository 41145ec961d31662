/*
 * Stores interleaved float vertices for a vertex format and points GL's vertex arrays at them,
 * either into an attached buffer or into client memory. reset maps each component to a slot: the
 * first seven are fixed-function arrays in legacy mode, and the rest are generic attributes. apply
 * compares the slot table with that of the array applied before it, and makes only the enable,
 * disable and pointer calls that differ. unbind takes down what the current array set up.
 */
#include "gl/vertex_array.h"

#include "gl/array_buffer_scope.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/require.h"

#include <algorithm>
#include <stdexcept>

namespace Orv::GL {

// Only its bound-object record is used here: a bound mesh owns the vertex
// state.
class Mesh;

namespace {

using Array = VertexArray::Array;
using Table = std::vector<Array>;

// Below it the slots are the fixed-function arrays in legacy mode.
constexpr unsigned first_generic_slot = 7;
// Slots 3 to 6 are the texture-coordinate arrays of client units 0 to 3.
constexpr unsigned first_unit_slot = 3;

bool present(const Table *table, unsigned slot)
{
    // A zero component marks a slot the format leaves empty.
    return table && slot < table->size() && (*table)[slot].component;
}

const void *address(std::uintptr_t base, unsigned offset)
{
    // Offsets count floats, so offset 3 lies 12 bytes past the base.
    return reinterpret_cast<const void *>(base + offset * sizeof(float));
}

GLenum client_array(unsigned slot)
{
    switch (slot) {
    case 0:
        return GL_VERTEX_ARRAY;
    case 1:
        return GL_NORMAL_ARRAY;
    case 2:
        return GL_COLOR_ARRAY;
    }
    // Each slot from first_unit_slot up that reaches here is a texture-coordinate array.
    return GL_TEXTURE_COORD_ARRAY;
}

// The fixed-function pointer of a slot below first_generic_slot.
void set_client_pointer(unsigned slot, VertexComponent c, GLsizei stride, const void *at)
{
    const GLint size = GLint(get_component_size(c));
    switch (slot) {
    case 0:
        glVertexPointer(size, GL_FLOAT, stride, at);
        break;
    case 1:
        glNormalPointer(GL_FLOAT, stride, at);
        break;
    case 2:
        // Colours of four unsigned bytes are passed as bytes; all other colours as floats.
        if (c == COLOR4_UBYTE)
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, at);
        else
            glColorPointer(size, GL_FLOAT, stride, at);
        break;
    default:
        glTexCoordPointer(size, GL_FLOAT, stride, at);
    }
}

void set_attribute_pointer(GLuint location, VertexComponent c, GLsizei stride, const void *at)
{
    // Byte colours are normalised, so 255 reads as 1.0.
    if (c == COLOR4_UBYTE)
        glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at);
    else
        glVertexAttribPointer(location, GLint(get_component_size(c)), GL_FLOAT, GL_FALSE, stride, at);
}

} // namespace

VertexArray::VertexArray(const VertexFormat &f)
{
    reset(f);
}

VertexArray::~VertexArray()
{
    if (current() == this)
        unbind();
}

unsigned VertexArray::get_array_index(VertexComponent c)
{
    const unsigned semantic = get_component_semantic(c);
    // Semantics 0, 2 and 3 take the vertex, normal and colour slots, and 8 to 11 the
    // texture-coordinate slots of units 0 to 3. Any other component becomes a generic attribute
    // after slot 6.
    switch (semantic) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 8:
        return first_unit_slot;
    case 9:
    case 10:
    case 11: {
        static const Require multitexture(ARB_multitexture);
        return first_unit_slot + semantic - 8;
    }
    }
    // Checked once, on the first generic component seen.
    static const Require shaders(ARB_vertex_shader);
    return first_generic_slot + get_attribute_index(c);
}

void VertexArray::reset(const VertexFormat &f)
{
    // Its GL arrays are about to describe a table that no longer exists.
    if (current() == this)
        unbind();
    // The stored vertices have the old layout, so they are dropped.
    data.clear();
    format = f;
    stride = f.stride();
    arrays.clear();
    named_components = false;
    unsigned offset = 0;
    for (VertexComponent c: format) {
        const unsigned slot = get_array_index(c);
        // The table grows to the highest slot, and the slots between stay empty. A format of a
        // 3-float vertex and a 3-float normal gives offsets 0 and 3.
        if (arrays.size() < slot + 1)
            arrays.resize(slot + 1);
        arrays[slot] = {c, std::uint8_t(offset)};
        // These components need fixed-function support when the array is applied in legacy mode.
        if (c < ATTRIB1)
            named_components = true;
        offset += get_component_size(c);
    }
}

void VertexArray::clear()
{
    data.clear();
}

void VertexArray::reserve(unsigned vertices)
{
    data.reserve(std::size_t(vertices) * stride);
}

float *VertexArray::append()
{
    // New vertices start zeroed.
    data.resize(data.size() + stride, 0.0f);
    // Growing moves only what lies behind the array; its own offset stays.
    if (get_next())
        update_offset();
    mark_dirty();
    return data.data() + data.size() - stride;
}

void VertexArray::truncate(unsigned count)
{
    const std::size_t words = std::size_t(count) * stride;
    // Keeping as many vertices as exist, or more, changes nothing and leaves the dirty mark as it
    // was.
    if (words >= data.size())
        return;
    data.resize(words);
    update_offset();
    mark_dirty();
}

float *VertexArray::modify(unsigned i)
{
    // An empty format gives a zero stride, which would otherwise divide by zero in the vertex
    // count.
    if (!stride || i >= data.size() / stride)
        throw std::out_of_range("VertexArray::modify");
    mark_dirty();
    return data.data() + std::size_t(i) * stride;
}

void VertexArray::apply(bool legacy)
{
    // An empty format has no pointers to set, and a bound mesh owns the vertex state.
    if (format.empty() || Bindable<Mesh>::current())
        throw invalid_operation("VertexArray::apply");
    // A mode switch first takes down the current arrays, because the slots below 7 mean different
    // GL arrays in the two modes.
    if (legacy != applied_legacy && current())
        unbind();
    if (!legacy) {
        static const Require shaders(ARB_vertex_shader);
    } else if (named_components) {
        static const Require fixed_function(ORV_legacy_features);
    }

    const VertexArray *previous = current();
    // Already applied and unchanged, so there is nothing to send.
    if (previous == this && !is_dirty())
        return;
    const Table *old = previous ? &previous->arrays : nullptr;
    if (Buffer *buffer = get_buffer()) {
        // The buffer stays bound while the data is uploaded and the pointers are set, so the
        // pointers are offsets into it.
        ArrayBufferScope bound(*buffer);
        if (is_dirty())
            update_buffer();
        set_current(this);
        set_array_pointers(&arrays, old, get_offset(), stride * sizeof(float), legacy);
    } else {
        // With no array buffer bound, GL reads the pointers as client addresses into the stored
        // data. append marks the array dirty, so the next apply sets them again after the data may
        // have moved.
        Buffer::unbind_from(ARRAY_BUFFER);
        set_current(this);
        set_array_pointers(&arrays, old, reinterpret_cast<std::uintptr_t>(data.data()), stride * sizeof(float),
                           legacy);
    }
}

void VertexArray::unbind()
{
    const VertexArray *old = current();
    if (!old)
        return;
    set_current(nullptr);
    // An empty next table disables what the old table enabled, in the mode it was applied in.
    set_array_pointers(nullptr, &old->arrays, 0, 0, applied_legacy);
}

void VertexArray::set_array_pointers(const Table *next, const Table *previous, std::uintptr_t base,
                                     unsigned stride_bytes, bool legacy)
{
    // Covers both tables, so slots that only the old table used are disabled too.
    const unsigned end = unsigned(std::max(next ? next->size() : 0, previous ? previous->size() : 0));
    // Outside legacy mode, named slots are generic attributes too, at their components' locations.
    const unsigned first_attribute_slot = legacy ? first_generic_slot : 0;
    const GLsizei stride = GLsizei(stride_bytes);

    // The locations the new table feeds: a named slot and a generic one can
    // share a location, and the one that goes must not disable the one that
    // stays.
    std::uint64_t fed = 0;
    for (unsigned slot = first_attribute_slot; slot < end; ++slot)
        if (present(next, slot))
            fed |= std::uint64_t(1) << get_attribute_index(VertexComponent((*next)[slot].component));

    // The client texture unit last selected by this call; it starts at 0.
    unsigned client_unit = 0;
    for (unsigned slot = 0; slot < end; ++slot) {
        const bool in_next = present(next, slot);
        const bool in_previous = present(previous, slot);
        if (!in_next && !in_previous)
            continue;
        const Array &entry = in_next ? (*next)[slot] : (*previous)[slot];
        const VertexComponent c = VertexComponent(entry.component);

        if (slot < first_attribute_slot) {
            if (slot >= first_unit_slot) {
                const unsigned unit = slot - first_unit_slot;
                // No switch is needed for unit 0 while the client unit is still 0.
                if (unit || client_unit) {
                    glClientActiveTexture(GL_TEXTURE0 + unit);
                    client_unit = unit;
                }
            }
            // Pointers are set again even for slots that stay, since the base or stride may have
            // changed.
            if (in_next)
                set_client_pointer(slot, c, stride, address(base, entry.offset));
            if (in_next && !in_previous)
                glEnableClientState(client_array(slot));
            else if (!in_next)
                glDisableClientState(client_array(slot));
            continue;
        }

        const GLuint location = get_attribute_index(c);
        if (in_next) {
            set_attribute_pointer(location, c, stride, address(base, entry.offset));
            if (!in_previous)
                glEnableVertexAttribArray(location);
        } else if (!(fed & std::uint64_t(1) << location)) {
            glDisableVertexAttribArray(location);
        }
    }
    // Leaves the client unit at 0, which is where the next call's count starts.
    if (client_unit)
        glClientActiveTexture(GL_TEXTURE0);
    // unbind uses this mode to take the arrays down the way they were set up.
    applied_legacy = legacy;
}

} // namespace Orv::GL
