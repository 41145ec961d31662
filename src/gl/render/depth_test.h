#pragma once
// Depth comparison and depth writes, bound as one state.
//
// Binding an object that is already bound makes no GL call; binding another
// sets all of its state (glEnable(GL_DEPTH_TEST), glDepthFunc, glDepthMask)
// without unbinding first. An object destroyed while bound unbinds itself,
// so the shared `lequal` does so at exit too (after the context is gone,
// those calls reach no context and are dropped). GL thread only.

#include "gl/bindable.h"
#include "gl/predicate.h"

namespace Orv::GL {

class DepthTest: public Bindable<DepthTest> {
public:
    // LESS, writing depth.
    DepthTest() = default;
    DepthTest(Predicate compare, bool write): write(write), compare(compare) {}

    bool get_write() const { return write; }
    Predicate get_compare() const { return compare; }

    void bind() const;
    // Depth testing off and depth writes back on; nothing when none is bound.
    static void unbind();
    // unbind in the shape of a scope guard's callback; the pointer is ignored.
    static void unbind_forwarder(const DepthTest *);

    // LEQUAL, writing depth: made on first request, kept until exit.
    static const DepthTest &lequal();

private:
    bool write = true;
    Predicate compare = LESS;
};

} // namespace Orv::GL
