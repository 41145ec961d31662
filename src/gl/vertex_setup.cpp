/*
 * Builds and keeps the state of one vertex array object. Each setter stores a pointer and calls
 * update with one Part bit. update either writes the GL object at once or ORs the bit into dirty,
 * which bind sends later. Two paths send the same layout. With direct state access and attribute
 * binding, the calls name the object by id. Otherwise the object must be bound, and the array's
 * buffer is bound through ArrayBufferScope so that glVertexAttribPointer captures it.
 */
#include "gl/vertex_setup.h"

#include "gl/array_buffer_scope.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_instanced_arrays.h"
#include "gl/extensions/arb_vertex_array_object.h"
#include "gl/extensions/arb_vertex_attrib_binding.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "gl/extensions/arb_vertex_shader.h"
#include "gl/require.h"
#include "gl/vertex_array.h"

#include <cstdint>

namespace Orv::GL {

namespace {

bool is_direct()
{
    // Computed on the first call and cached for the process, so the choice of path never changes
    // afterwards.
    static const bool direct = ARB_direct_state_access && ARB_vertex_attrib_binding;
    return direct;
}

// The attribute format of a component: the one-word colour is four
// normalised bytes, everything else floats.
struct AttributeFormat {
    GLint size;
    GLenum type;
    GLboolean normalized;
};

AttributeFormat attribute_format(VertexComponent c)
{
    if (c == COLOR4_UBYTE)
        return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    // Other components are floats, as many as get_component_size reports; a three-float component
    // gives size 3 and GL_FLOAT.
    return {GLint(get_component_size(c)), GL_FLOAT, GL_FALSE};
}

} // namespace

VertexSetup::VertexSetup()
{
    // Checked on the first construction only, and it throws before any name is created; a static
    // whose initialisation throws is tried again by the next construction.
    static const Require vertex_array_objects(ARB_vertex_array_object);
    if (ARB_direct_state_access)
        glCreateVertexArrays(1, &id);
    else
        glGenVertexArrays(1, &id);
}

VertexSetup::~VertexSetup()
{
    // Unbinding first stops current() from referring to a destroyed setup, and detaches the object
    // before its name is deleted.
    if (current() == this)
        unbind();
    glDeleteVertexArrays(1, &id);
}

void VertexSetup::set_vertex_array(const VertexArray &array)
{
    vertex_array = &array;
    update(VERTEX_ARRAY);
}

void VertexSetup::set_instance_array(const VertexArray *array)
{
    if (array) {
        // The extension is needed only when an array is given; clearing with null works without
        // it.
        static const Require instanced(ARB_instanced_arrays);
    }
    instance_array = array;
    update(INSTANCE_ARRAY);
}

void VertexSetup::set_index_buffer(const Buffer &buffer)
{
    index_buffer = &buffer;
    update(INDEX_BUFFER);
}

void VertexSetup::update(unsigned mask) const
{
    // On the non-direct path GL calls reach only the bound object. An unbound setup therefore
    // defers the change: set_index_buffer on it ORs 4 into dirty and sends nothing until bind.
    if (!is_direct() && current() != this) {
        dirty |= mask;
        return;
    }
    // A part whose pointer is still null is skipped and its bit is not kept, so setting that
    // pointer later must call update again.
    if (mask & VERTEX_ARRAY && vertex_array)
        update_array(*vertex_array, 0, 0);
    if (mask & INSTANCE_ARRAY && instance_array)
        update_array(*instance_array, 1, 1);
    if (mask & INDEX_BUFFER && index_buffer)
        update_index_buffer();
}

void VertexSetup::update_array(const VertexArray &array, GLuint binding, GLuint divisor) const
{
    const Buffer *buffer = array.get_buffer();
    if (!buffer)
        throw invalid_operation("VertexSetup::update");
    // The format's stride counts floats and is turned into bytes here: a stride of 8 gives 32.
    const GLsizei stride = GLsizei(array.get_format().stride() * sizeof(float));
    // Offsets count from the array's place in its buffer, so that arrays
    // sharing a buffer each read their own vertices.
    const GLuint base = array.get_offset();
    // Byte offset of the current component within one vertex.
    GLuint offset = 0;

    if (is_direct()) {
        // The array's place in its buffer goes into the binding itself, so attribute offsets stay
        // relative to one vertex.
        glVertexArrayVertexBuffer(id, binding, buffer->get_id(), base, stride);
        glVertexArrayBindingDivisor(id, binding, divisor);
        for (VertexComponent c: array.get_format()) {
            const GLuint index = get_attribute_index(c);
            const AttributeFormat f = attribute_format(c);
            glVertexArrayAttribFormat(id, index, f.size, f.type, f.normalized, offset);
            glVertexArrayAttribBinding(id, index, binding);
            glEnableVertexArrayAttrib(id, index);
            // Advances by the component's size in floats, so the one-word colour takes four bytes.
            offset += get_component_size(c) * sizeof(float);
        }
        return;
    }

    // Generic attributes need vertex shaders; only this path checks for them.
    static const Require shaders(ARB_vertex_shader);
    // glVertexAttribPointer records whichever buffer is bound to GL_ARRAY_BUFFER, so the array's
    // buffer stays bound for the whole loop.
    ArrayBufferScope bound(*buffer);
    // Without instanced arrays there is no divisor but 0, and no entry point
    // to say so.
    const bool divisors = bool(ARB_instanced_arrays);
    for (VertexComponent c: array.get_format()) {
        const GLuint index = get_attribute_index(c);
        const AttributeFormat f = attribute_format(c);
        // The pointer argument is read as a byte offset into the bound buffer. Base and component
        // offset are added here: base 64 and offset 12 give 76.
        glVertexAttribPointer(index, f.size, f.type, f.normalized, stride,
                              reinterpret_cast<const void *>(std::uintptr_t(base + offset)));
        if (divisors)
            glVertexAttribDivisor(index, divisor);
        glEnableVertexAttribArray(index);
        offset += get_component_size(c) * sizeof(float);
    }
}

// Reached only through update, after it has checked index_buffer. On the non-direct path the setup
// is bound at that point, so the element binding is stored in it.
void VertexSetup::update_index_buffer() const
{
    // The buffer records stay as they are: while the setup is bound, its
    // index buffer is the element binding.
    if (is_direct())
        glVertexArrayElementBuffer(id, index_buffer->get_id());
    else
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer->get_id());
}

void VertexSetup::bind() const
{
    // set_current returns false when this setup is already current; rebinding then makes no GL
    // call and leaves dirty alone.
    if (!set_current(this))
        return;
    glBindVertexArray(id);
    // Pending parts go only after glBindVertexArray, because update now sees current() == this and
    // writes into the bound object.
    if (dirty) {
        update(dirty);
        // Cleared after the update, so if update throws, dirty keeps its bits.
        dirty = 0;
    }
}

void VertexSetup::unbind()
{
    // glBindVertexArray(0) is issued only when some setup was current.
    if (set_current(nullptr))
        glBindVertexArray(0);
}

} // namespace Orv::GL
