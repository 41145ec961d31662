#pragma once
// Vertices written attribute by attribute: the current normal, colour,
// texture coordinates and generic attributes are kept, and each vertex call
// hands one transformed position to vertex_, which a subclass turns into a
// vertex that takes the current values.
//
// Positions, normals, tangents and binormals pass through the top of the
// matrix stack as they are given (directions with w 0, so a translation
// moves positions only; no inverse transpose). Tangent and binormal are the
// generic attributes 4 and 5, so of tangent and attrib(4, ...) the later
// call holds. A texture unit or attribute never set reads as zeros. Units
// from 8 and indices from 48 are dropped: no vertex component reads them.
//
// Makes no GL call (the stack has no fixed-function mode) and raises no
// errors of its own.

#include "core/vector.h"
#include "gl/matrix_stack.h"
#include "gl/vertex_format.h"

#include <array>

namespace Orv::GL {

class VertexArray;

class VertexBuilder {
public:
    using Vector3 = LinAl::Vector<float, 3>;
    using Vector4 = LinAl::Vector<float, 4>;

    VertexBuilder() = default;
    virtual ~VertexBuilder() = default;
    VertexBuilder(const VertexBuilder &) = delete;
    VertexBuilder &operator=(const VertexBuilder &) = delete;

    void vertex(float x, float y) { vertex_(transform(Vector4(x, y, 0.0f, 1.0f))); }
    void vertex(float x, float y, float z) { vertex_(transform(Vector4(x, y, z, 1.0f))); }
    void vertex(float x, float y, float z, float w) { vertex_(transform(Vector4(x, y, z, w))); }

    void normal(float x, float y, float z);
    void tangent(float x, float y, float z) { attr[4] = transform(Vector4(x, y, z, 0.0f)); }
    void binormal(float x, float y, float z) { attr[5] = transform(Vector4(x, y, z, 0.0f)); }

    void color(float r, float g, float b) { current_color = Vector4(r, g, b, 1.0f); }
    void color(float r, float g, float b, float a) { current_color = Vector4(r, g, b, a); }

    // Unit 0; t and r default to 0, q to 1.
    void texcoord(float s) { multitexcoord(0, s, 0.0f, 0.0f, 1.0f); }
    void texcoord(float s, float t) { multitexcoord(0, s, t, 0.0f, 1.0f); }
    void texcoord(float s, float t, float r) { multitexcoord(0, s, t, r, 1.0f); }
    void texcoord(float s, float t, float r, float q) { multitexcoord(0, s, t, r, q); }
    void multitexcoord(unsigned unit, float s) { multitexcoord(unit, s, 0.0f, 0.0f, 1.0f); }
    void multitexcoord(unsigned unit, float s, float t) { multitexcoord(unit, s, t, 0.0f, 1.0f); }
    void multitexcoord(unsigned unit, float s, float t, float r) { multitexcoord(unit, s, t, r, 1.0f); }
    void multitexcoord(unsigned unit, float s, float t, float r, float q)
    {
        if (unit < texc.size())
            texc[unit] = Vector4(s, t, r, q);
    }

    // Generic attribute index; y and z default to 0, w to 1.
    void attrib(unsigned index, float x) { attrib(index, x, 0.0f, 0.0f, 1.0f); }
    void attrib(unsigned index, float x, float y) { attrib(index, x, y, 0.0f, 1.0f); }
    void attrib(unsigned index, float x, float y, float z) { attrib(index, x, y, z, 1.0f); }
    void attrib(unsigned index, float x, float y, float z, float w)
    {
        if (index < attr.size())
            attr[index] = Vector4(x, y, z, w);
    }

    // Its top transforms what follows; push, multiply and pop between
    // vertices.
    MatrixStack matrix;

protected:
    // The position after the matrix.
    virtual void vertex_(const Vector4 &position) = 0;

    // Inline, as it runs for every vertex.
    Vector4 transform(const Vector4 &v) const
    {
        // Column by column, so that the four rows go together; each row
        // still sums its products in column order, as the plain product
        // does.
        const float *m = matrix.top().data();
        float out[4];
        for (unsigned r = 0; r < 4; ++r)
            out[r] = m[r] * v.x;
        for (unsigned r = 0; r < 4; ++r)
            out[r] += m[4 + r] * v.y;
        for (unsigned r = 0; r < 4; ++r)
            out[r] += m[8 + r] * v.z;
        for (unsigned r = 0; r < 4; ++r)
            out[r] += m[12 + r] * v.w;
        return Vector4(out[0], out[1], out[2], out[3]);
    }

    // Appends one vertex to the array, each component of its format from
    // the current values (the position from position), cut to the
    // component's words. A COLOR4_UBYTE word holds the colour's channels
    // × 255 truncated, from the lowest byte; channels below 0 (and NaN)
    // give 0, above 1 give 255. Texture units 4 to 7 read the attributes 12
    // to 15.
    void append_vertex(VertexArray &array, const Vector4 &position) const;

    // The current values.
    Vector3 current_normal{0.0f, 0.0f, 1.0f};
    Vector4 current_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<Vector4, 8> texc{};
    std::array<Vector4, 48> attr{};

private:
    // What append_vertex copies for each component of plan_format: bytes
    // from a current value (from null: the position), or 0 bytes for the
    // colour as bytes. Made again when the array's format differs.
    struct Step {
        const void *from;
        unsigned bytes;
    };
    void make_plan(const VertexFormat &format) const;

    mutable VertexFormat plan_format;
    mutable std::array<Step, VertexFormat::MAX_COMPONENTS> plan{};
};

} // namespace Orv::GL
