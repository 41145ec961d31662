/*
 * Reads face windings from text and drives GL face culling for WindingTest; binding and unbinding
 * go through the class-wide current record, so only a change of the bound test reaches GL.
 */
#include "gl/render/winding_test.h"

#include "gl/tokens.h"

namespace Orv::GL {

namespace {

const Token winding_tokens[] = {
    {"CLOCKWISE", CLOCKWISE},
    {"COUNTERCLOCKWISE", COUNTERCLOCKWISE},
};

} // namespace

void operator>>(const LexicalConverter &c, FaceWinding &winding)
{
    winding = static_cast<FaceWinding>(read_token(c, winding_tokens, "FaceWinding"));
}

void WindingTest::bind() const
{
    // set_current returns false when this test is already the bound one, so the culling state set
    // for it is left as it is.
    if (!set_current(this))
        return;
    ::glEnable(GL_CULL_FACE);
    ::glFrontFace(winding);
}

void WindingTest::unbind()
{
    // False when no test is bound, so culling is never disabled twice.
    if (!set_current(nullptr))
        return;
    ::glDisable(GL_CULL_FACE);
}

void WindingTest::unbind_forwarder(const WindingTest *)
{
    unbind();
}

const WindingTest &WindingTest::get_reverse() const
{
    // CLOCKWISE maps to the shared counterclockwise test and COUNTERCLOCKWISE to the shared
    // clockwise one.
    return winding == CLOCKWISE ? counterclockwise() : clockwise();
}

const WindingTest &WindingTest::clockwise()
{
    static const WindingTest test(CLOCKWISE);
    return test;
}

const WindingTest &WindingTest::counterclockwise()
{
    static const WindingTest test(COUNTERCLOCKWISE);
    return test;
}

} // namespace Orv::GL
