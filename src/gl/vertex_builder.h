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
// call holds. A texture unit or attribute never set reads as zeros.
//
// Makes no GL call (the stack has no fixed-function mode) and raises no
// errors of its own.

#include "core/vector.h"
#include "gl/matrix_stack.h"

#include <map>

namespace Orv::GL {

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
    void multitexcoord(unsigned unit, float s, float t, float r, float q) { texc[unit] = Vector4(s, t, r, q); }

    // Generic attribute index; y and z default to 0, w to 1.
    void attrib(unsigned index, float x) { attrib(index, x, 0.0f, 0.0f, 1.0f); }
    void attrib(unsigned index, float x, float y) { attrib(index, x, y, 0.0f, 1.0f); }
    void attrib(unsigned index, float x, float y, float z) { attrib(index, x, y, z, 1.0f); }
    void attrib(unsigned index, float x, float y, float z, float w) { attr[index] = Vector4(x, y, z, w); }

    // Its top transforms what follows; push, multiply and pop between
    // vertices.
    MatrixStack matrix;

protected:
    // The position after the matrix.
    virtual void vertex_(const Vector4 &position) = 0;

    Vector4 transform(const Vector4 &v) const;

    // The current values; missing map entries are made as zeros on use.
    Vector3 current_normal{0.0f, 0.0f, 1.0f};
    Vector4 current_color{1.0f, 1.0f, 1.0f, 1.0f};
    std::map<unsigned, Vector4> texc;
    std::map<unsigned, Vector4> attr;
};

} // namespace Orv::GL
