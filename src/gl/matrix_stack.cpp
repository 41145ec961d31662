/*
 * Keeps each stack's matrices in a vector whose last element is the top. load, multiply and pop
 * all call update afterwards, so a stack with a mode re-uploads its new top.
 */
#include "gl/matrix_stack.h"

#include "gl/exceptions.h"
#include "gl/extensions/orv_legacy_features.h"
#include "gl/require.h"

namespace Orv::GL {

namespace {

// A new context starts in GL_MODELVIEW.
GLenum selected_mode = GL_MODELVIEW;

} // namespace

MatrixStack::MatrixStack() : MatrixStack(0) {}

MatrixStack::MatrixStack(GLenum mode) : mode(mode)
{
    // Typical nesting never reallocates.
    stack.reserve(mode == GL_MODELVIEW || mode == 0 ? 32 : 4);
    stack.emplace_back();
}

MatrixStack &MatrixStack::load(const Matrix &m)
{
    stack.back() = m;
    update();
    return *this;
}

MatrixStack &MatrixStack::multiply(const Matrix &m)
{
    stack.back() *= m;
    update();
    return *this;
}

void MatrixStack::push()
{
    stack.push_back(stack.back());
}

void MatrixStack::pop()
{
    // The check comes before the pop, so the vector never empties and top() stays valid.
    if (stack.size() == 1)
        throw stack_underflow("MatrixStack::pop()");
    stack.pop_back();
    update();
}

void MatrixStack::update()
{
    if (!mode)
        return;
    static const Require legacy(ORV_legacy_features);
    // selected_mode starts as a new context does, so the first modelview upload needs no
    // glMatrixMode.
    if (mode != selected_mode) {
        glMatrixMode(mode);
        selected_mode = mode;
    }
    glLoadMatrixf(top().data());
}

MatrixStack &MatrixStack::modelview()
{
    static MatrixStack stack(GL_MODELVIEW);
    return stack;
}

MatrixStack &MatrixStack::projection()
{
    static MatrixStack stack(GL_PROJECTION);
    return stack;
}

} // namespace Orv::GL
