#pragma once
// A stack of matrices that can mirror its top into a fixed-function matrix
// (GL_MODELVIEW or GL_PROJECTION); with mode 0 it is a plain container.
//
// Every change of the top goes through the virtual update, which on a stack
// with a mode needs GL_ORV_legacy_features (unsupported_extension
// otherwise, after the change is made), selects the mode with glMatrixMode
// only when the last stack to upload had another one, and uploads with
// glLoadMatrixf. push changes no top and makes no call. The last selected
// mode is shared by all stacks: nothing else in the engine selects one.
// GL thread only.

#include "gl/matrix.h"
#include "gl/opengl.h"

#include <vector>

namespace Orv::GL {

class MatrixStack {
public:
    // Mode 0, one identity.
    MatrixStack();
    // One identity; touches no GL.
    explicit MatrixStack(GLenum mode);

    const Matrix &top() const { return stack.back(); }

    // top = m.
    MatrixStack &load(const Matrix &m);
    MatrixStack &operator=(const Matrix &m) { return load(m); }
    // top = top × m.
    MatrixStack &multiply(const Matrix &m);
    MatrixStack &operator*=(const Matrix &m) { return multiply(m); }
    // A copy of the top on top of it; no depth limit.
    void push();
    // stack_underflow "MatrixStack::pop()" with one matrix left, changing
    // nothing.
    void pop();

    // Mirrors the top into OpenGL.
    virtual void update();

    // The process-wide stacks of the fixed-function matrices.
    static MatrixStack &modelview();
    static MatrixStack &projection();

protected:
    GLenum mode;
    // Never empty; the top is the last.
    std::vector<Matrix> stack;
};

} // namespace Orv::GL
