#pragma once
// Interleaved vertices of one VertexFormat, in client memory or in a region
// of a shared Buffer, handed to OpenGL through the fixed-function arrays
// ("legacy" mode) or through generic vertex attributes.
//
// Every component has a fixed slot: 0 position, 1 normal, 2 colour, 3-6
// texture units 0-3 (the fixed-function arrays), 7 + L generic attribute
// location L, so tangent, binormal and texture units 4-7 take the slots of
// their attributes 4, 5 and 12-15. Of two components with one slot only the
// later is fed, though the vertex keeps the words of both.
//
// apply makes the array current (Bindable<VertexArray>) and sends only what
// differs from the array that was current: pointers for its slots, enables
// for slots that appear and disables for slots that go. Applying the
// current, clean array makes no call. A buffered array uploads when dirty;
// an array in client memory stays dirty, so its pointers go again at every
// apply. A change of mode first disables everything of the old mode.
// Destroying or re-formatting the current array unbinds it.
//
// Filling the data makes no GL call; everything else needs the context's
// thread. Errors: unsupported_extension from the constructor and reset for
// texture units 1-3 without GL_ARB_multitexture and for tangents,
// binormals, units 4-7 and generic attributes without GL_ARB_vertex_shader;
// from apply for the mode's API (GL_ORV_legacy_features,
// GL_ARB_vertex_shader); invalid_operation "VertexArray::apply" for an
// empty format or while a mesh is bound; std::out_of_range
// "VertexArray::modify" for a vertex that does not exist.

#include "datafile/loader.h"
#include "gl/bindable.h"
#include "gl/bufferable.h"
#include "gl/vertex_array_builder.h"
#include "gl/vertex_format.h"

#include <cstdint>
#include <vector>

namespace Orv::GL {

class VertexArray: public Bindable<VertexArray>, public Bufferable {
public:
    class Loader;

    // One slot: the component byte (0 for none) and its offset in words.
    struct Array {
        std::uint8_t component = 0;
        std::uint8_t offset = 0;
    };

    explicit VertexArray(const VertexFormat &format);
    ~VertexArray() override;

    // Takes a new format and drops every vertex.
    void reset(const VertexFormat &format);
    // Drops every vertex; neither marks the array dirty nor moves the
    // objects behind it in the buffer.
    void clear();
    void reserve(unsigned vertices);
    // A new vertex of zeros at the end; the pointer is valid until the next
    // append or reserve.
    float *append();
    // Drops the vertices from index count on; marks the array dirty.
    void truncate(unsigned count);
    // Vertex i, for writing; marks the array dirty.
    float *modify(unsigned i);

    const VertexFormat &get_format() const { return format; }
    // Words per vertex.
    unsigned get_stride() const { return stride; }
    // Floats in all.
    unsigned size() const { return unsigned(data.size()); }
    const float *get_data() const { return data.data(); }
    const std::vector<Array> &get_arrays() const { return arrays; }

    // The slot of a component; requires what reset requires for it.
    static unsigned get_array_index(VertexComponent c);

    void apply(bool legacy);
    // Disables the current array's GL arrays and leaves none current.
    static void unbind();

    unsigned get_data_size() const override { return unsigned(data.size() * sizeof(float)); }
    const void *get_data_pointer() const override { return data.data(); }

private:
    // Sends the GL arrays of next where previous (either may be null) was
    // current; base is the address or buffer offset of the first vertex.
    static void set_array_pointers(const std::vector<Array> *next, const std::vector<Array> *previous,
                                   std::uintptr_t base, unsigned stride_bytes, bool legacy);

    VertexFormat format;
    std::vector<float> data;
    unsigned stride = 0;
    std::vector<Array> arrays;
    bool named_components = false;

    // The mode of the GL arrays set last.
    static inline bool applied_legacy = false;
};

// Vertex statements of a data file into an array, through a
// VertexArrayBuilder whose state lasts from statement to statement (a
// "color" applies to every vertex after it): "vertex" with 2 to 4 floats
// and "vertex2" to "vertex4"; "normal", "normal3"; "texcoord" with 1 to 4
// floats and "texcoord1" to "texcoord4"; "multitexcoord" and
// "multitexcoord1" to "multitexcoord4" with a unit first; "color" with 3 or
// 4 floats, "color3", "color4"; "attrib" and "attrib1" to "attrib4" with an
// index first; "tangent", "tangent3", "binormal", "binormal3". Arguments of
// another count match no action and are reported by the loader as a
// data_error.
class VertexArray::Loader: public DataFile::Loader, public VertexArrayBuilder {
public:
    explicit Loader(VertexArray &array);

private:
    // The action of one builder setter.
    template<auto setter, class... A>
    void call(A... args)
    {
        (static_cast<VertexBuilder &>(*this).*setter)(args...);
    }
};

} // namespace Orv::GL
