#pragma once
// Face culling by winding: only faces of the bound winding are drawn (the
// culled face stays GL_BACK).
//
// Binding an object that is already bound makes no GL call; binding another
// enables culling and sets the front face. An object destroyed while bound
// unbinds itself, so the shared `clockwise` and `counterclockwise` do so at
// exit too. GL thread only.

#include "gl/bindable.h"
#include "gl/opengl.h"
#include "strings/lexical.h"

namespace Orv::GL {

enum FaceWinding : GLenum {
    CLOCKWISE = GL_CW,
    COUNTERCLOCKWISE = GL_CCW
};

// Exact tokens "CLOCKWISE" and "COUNTERCLOCKWISE"; lexical_error
// "conversion of '<text>' to FaceWinding" otherwise. There is no writing
// form.
void operator>>(const LexicalConverter &c, FaceWinding &winding);

class WindingTest: public Bindable<WindingTest> {
public:
    // COUNTERCLOCKWISE.
    WindingTest() = default;
    explicit WindingTest(FaceWinding winding): winding(winding) {}

    FaceWinding get_winding() const { return winding; }

    void bind() const;
    // Culling off; nothing when none is bound.
    static void unbind();
    // unbind in the shape of a scope guard's callback; the pointer is ignored.
    static void unbind_forwarder(const WindingTest *);

    // The shared test of the opposite winding.
    const WindingTest &get_reverse() const;

    // Made on first request, kept until exit.
    static const WindingTest &clockwise();
    static const WindingTest &counterclockwise();

private:
    FaceWinding winding = COUNTERCLOCKWISE;
};

} // namespace Orv::GL
