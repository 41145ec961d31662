// Texture sets on a real context; each test is a scenario of its own (see
// tests/gl/extra.cmake).

#include "gl_harness.h"

#include "gl/calls.h"
#include "gl/extensions/arb_direct_state_access.h"
#include "gl/extensions/arb_multitexture.h"
#include "gl/texture2d.h"
#include "gl/texturing.h"
#include "gl/texunit.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

// Inside the engine's namespace, so that the entry-point pointers hide the
// system's functions of the same names.
namespace Orv::GL {
namespace {

using Testing::CallLog;
using Testing::thrown_text;

using TexturingState = Testing::GLTest;

// The 2D texture GL holds on the unit; the active unit is given back.
GLuint bound_on(unsigned unit)
{
    ::glActiveTexture(GL_TEXTURE0 + unit);
    const GLuint name = get_i(GL_TEXTURE_BINDING_2D);
    ::glActiveTexture(GL_TEXTURE0 + TexUnit::current().get_index());
    return name;
}

TEST_F(TexturingState, BindsAsAWhole)
{
    Texture2D a, b;
    Texturing wide;
    wide.attach(0, a);
    wide.attach(2, &b);
    Texturing narrow;
    narrow.attach(0, a);

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindTextureUnit));
    ORV_GL_WATCH(log, glActiveTexture);
    wide.bind(false);
    EXPECT_EQ(Texturing::current(), &wide);
    EXPECT_EQ(log.count("glBindTextureUnit"), 2);
    EXPECT_EQ(log.count("glBindTextureUnit", 1u), 0);
    EXPECT_EQ(log.count("glActiveTexture"), 0);
    EXPECT_EQ(bound_on(0), a.get_id());
    EXPECT_EQ(bound_on(1), 0u);
    EXPECT_EQ(bound_on(2), b.get_id());

    // Unit 0 holds a already; unit 2 is beyond the narrow set.
    log.clear();
    narrow.bind(false);
    EXPECT_EQ(log.text(), "glBindTextureUnit(0x2, 0)");
    EXPECT_EQ(bound_on(0), a.get_id());
    EXPECT_EQ(bound_on(2), 0u);

    log.clear();
    narrow.bind(false);
    EXPECT_EQ(log.text(), "");

    // While bound, changes go out at once; while not, they wait.
    narrow.attach(3, b);
    EXPECT_EQ(bound_on(3), b.get_id());
    wide.detach(0);
    EXPECT_EQ(bound_on(0), a.get_id());
    log.clear();
    wide.bind(false);
    EXPECT_EQ(bound_on(0), 0u);
    EXPECT_EQ(bound_on(2), b.get_id());
    EXPECT_EQ(bound_on(3), 0u);

    // A copy holds the same list and is not bound; binding it leaves the
    // units as they are.
    const Texturing copy = wide;
    EXPECT_EQ(Texturing::current(), &wide);
    EXPECT_EQ(copy.get_attached_texture(2), &b);
    log.clear();
    copy.bind(false);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(Texturing::current(), &copy);
}

TEST_F(TexturingState, ListAndUnbind)
{
    Texture2D a, b;
    std::optional<Texturing> set(std::in_place);
    set->set_attachment(5, nullptr);
    EXPECT_EQ(set->get_n_attachments(), 6u);
    for (unsigned unit = 0; unit < 7; ++unit)
        EXPECT_EQ(set->get_attached_texture(unit), nullptr) << unit;

    const unsigned n = TexUnit::get_n_units();
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { set->attach(n, a); }), "Texturing::set_attachment");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { set->detach(n); }), "Texturing::set_attachment");
    EXPECT_EQ(set->get_n_attachments(), 6u);
    set->attach(n - 1, a);
    EXPECT_EQ(set->get_n_attachments(), n);
    set->detach(n - 1);

    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindTextureUnit));
    Texturing::unbind();
    EXPECT_EQ(log.text(), "");

    // Unbinding, and destroying the bound set, go from the last unit down.
    set->attach(1, a);
    set->attach(4, b);
    set->bind(false);
    log.clear();
    Texturing::unbind();
    EXPECT_EQ(log.text(), "glBindTextureUnit(0x4, 0) glBindTextureUnit(0x1, 0)");
    EXPECT_EQ(Texturing::current(), nullptr);

    set->bind(false);
    log.clear();
    set.reset();
    EXPECT_EQ(log.text(), "glBindTextureUnit(0x4, 0) glBindTextureUnit(0x1, 0)");
    EXPECT_EQ(Texturing::current(), nullptr);
    EXPECT_EQ(bound_on(1), 0u);

    // One that is not bound goes without a call.
    Texturing bound;
    bound.attach(0, a);
    bound.bind(false);
    log.clear();
    { Texturing gone = bound; }
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(bound_on(0), a.get_id());
}

// The mode counts: binding the bound set in the other mode binds every unit
// again, enabling or disabling the targets of the fixed-function units.
TEST_F(TexturingState, LegacyMode)
{
    Texture2D a, b;
    Texturing set;
    set.attach(0, a);
    set.attach(1, b);
    set.bind(false);
    EXPECT_FALSE(::glIsEnabled(GL_TEXTURE_2D));

    CallLog log;
    set.bind(true);
    EXPECT_EQ(log.count("glEnable", GL_TEXTURE_2D), 2);
    log.clear();
    set.bind(true);
    EXPECT_EQ(log.text(), "");
    for (unsigned unit: {0u, 1u}) {
        ::glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_TRUE(::glIsEnabled(GL_TEXTURE_2D)) << unit;
    }
    ::glActiveTexture(GL_TEXTURE0 + TexUnit::current().get_index());

    // A change while bound follows the mode of the last bind.
    Texture2D c;
    set.attach(2, c);
    EXPECT_EQ(log.count("glEnable", GL_TEXTURE_2D), 1);

    log.clear();
    set.bind(false);
    EXPECT_EQ(log.count("glDisable", GL_TEXTURE_2D), 3);
}

} // namespace
} // namespace Orv::GL
