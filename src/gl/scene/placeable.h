#pragma once
// Anything with exactly one placement in the world (object to world),
// moved by setting a matrix: cameras, lights, object instances. Animations
// and the timeline move things only through this interface.
//
// The base stores the sixteen floats it is given. Subclasses may derive
// their own parameters from the matrix and store another one (cameras and
// lights keep an orthonormal frame), so a caller that needs the placement
// reads it back with get_matrix. Makes no GL call.

#include "gl/matrix.h"

namespace Orv::GL {

class Placeable {
public:
    // The identity.
    Placeable() = default;
    virtual ~Placeable() = default;

    virtual void set_matrix(const Matrix &m);
    virtual const Matrix &get_matrix() const { return matrix; }

protected:
    Matrix matrix;
};

} // namespace Orv::GL
