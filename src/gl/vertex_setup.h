#pragma once
// One OpenGL vertex array object: a vertex array feeding per-vertex
// attributes (buffer binding 0, divisor 0), an optional instance array
// feeding per-instance attributes (binding 1, divisor 1) and the index
// buffer of element draws. Each component of an array feeds the attribute of
// its semantic (get_attribute_index): ATTRIB3_6 attribute 6, TEXCOORD2
// attribute 8, TEXCOORD2_1 attribute 9.
//
// Owns the GL name; the arrays and the index buffer are not owned and must
// outlive the setup. The arrays must live in a buffer. With direct state
// access and GL_ARB_vertex_attrib_binding every change goes into the GL
// object at once; otherwise a change is sent at once only while the setup is
// bound, and is kept for the next bind otherwise. Binding the bound setup
// makes no call. While a setup is bound, its index buffer is the
// ELEMENT_ARRAY_BUFFER binding (see Buffer). GL thread only.
//
// Errors: unsupported_extension "GL_ARB_vertex_array_object" from the
// constructor and "GL_ARB_instanced_arrays" for an instance array (nothing
// is stored then); invalid_operation "VertexSetup::update" when an array to
// be sent lives in no buffer.

#include "gl/bindable.h"
#include "gl/opengl.h"

namespace Orv::GL {

class Buffer;
class VertexArray;

class VertexSetup: public Bindable<VertexSetup> {
public:
    // The parts of update's mask.
    enum Part : unsigned { VERTEX_ARRAY = 1, INSTANCE_ARRAY = 2, INDEX_BUFFER = 4 };

    VertexSetup();
    ~VertexSetup();
    VertexSetup(const VertexSetup &) = delete;
    VertexSetup &operator=(const VertexSetup &) = delete;

    // Each is sent again after its array's layout changed.
    void set_vertex_array(const VertexArray &array);
    // Null sends nothing: the attributes of a former instance array stay as
    // they were.
    void set_instance_array(const VertexArray *array);
    void set_index_buffer(const Buffer &buffer);

    // Sends the parts of the mask that have been set, or keeps them for the
    // next bind when they cannot go now.
    void update(unsigned mask) const;

    void bind() const;
    static void unbind();

    GLuint get_id() const { return id; }
    const VertexArray *get_vertex_array() const { return vertex_array; }
    const VertexArray *get_instance_array() const { return instance_array; }
    const Buffer *get_index_buffer() const { return index_buffer; }

private:
    void update_array(const VertexArray &array, GLuint binding, GLuint divisor) const;
    void update_index_buffer() const;

    GLuint id = 0;
    mutable unsigned dirty = 0;
    const VertexArray *vertex_array = nullptr;
    const VertexArray *instance_array = nullptr;
    const Buffer *index_buffer = nullptr;
};

} // namespace Orv::GL
