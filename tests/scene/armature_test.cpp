// Armatures and poses: link lookups, how rotations about bases compose, and
// the loaders of both.

#include "load_text.h"
#include "scene_items.h"
#include "transform_point.h"

#include "core/exceptions.h"
#include "datafile/data_errors.h"
#include "gl/exceptions.h"
#include "support/thrown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

namespace Orv::GL {
namespace {

using Testing::load_text;
using Testing::thrown_text;
using Testing::transform_point;
using testing::EndsWith;
using testing::HasSubstr;
using Vector3 = Matrix::Vector3;

// A right angle in radians, for rotate_link and Matrix::rotation.
constexpr float half_pi = std::numbers::pi_v<float> / 2;

void expect_near(const Vector3 &actual, const Vector3 &expected)
{
    // Compares componentwise to within 1e-6 and names the failing component.
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
}

void expect_near(const Matrix &actual, const Matrix &expected)
{
    // Same check over all 16 matrix elements.
    for (unsigned i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "element " << i;
}

// A root turning about (0, 1, 0), a child of it about (0, 2, 0), and an
// unrelated link whose index leaves a gap.
const char *const arm_text = R"(
link "upper" { base 0 1 0; };
link "lower" { base 0 2 0; parent "upper"; };
link "hand" { index 5; };
)";

TEST(Armature, IndicesAndLookups)
{
    Armature arm;
    // An empty armature reports 0 as its largest index.
    EXPECT_EQ(arm.get_max_link_index(), 0u);
    load_text(arm, arm_text);

    // Links without an index field got 0 and 1 in order; "hand" takes 5, which sets the largest
    // index.
    EXPECT_EQ(arm.get_max_link_index(), 5u);
    EXPECT_EQ(arm.get_link(1).get_name(), "lower");
    EXPECT_EQ(arm.get_link(5).get_name(), "hand");
    EXPECT_EQ(arm.get_link("lower").get_parent(), &arm.get_link("upper"));
    EXPECT_EQ(arm.get_link("hand").get_parent(), nullptr);
    expect_near(arm.get_link("lower").get_base(), Vector3(0, 2, 0));

    // Searched by index field, not by position.
    EXPECT_THAT(thrown_text<key_error>([&] { arm.get_link(2); }), EndsWith("(<cannot display value>)"));
    EXPECT_THAT(thrown_text<key_error>([&] { arm.get_link("foot"); }), EndsWith("(<cannot display value>)"));

    Armature::Link &added = arm.add_link();
    // The added link takes index 3, neither the gap at 2 nor one past 5, and has an empty name.
    EXPECT_EQ(added.get_index(), 3u);
    EXPECT_EQ(added.get_name(), "");
}

TEST(Armature, ParentMustBeDeclaredEarlier)
{
    // A parent named before it is declared, and a link naming itself, both fail while loading with
    // a key_error in the data error's text.
    for (const char *text: {R"(link "a" { parent "b"; }; link "b" { };)", R"(link "a" { parent "a"; };)"}) {
        Armature arm;
        EXPECT_THAT(thrown_text<DataFile::data_error>([&] { load_text(arm, text); }), HasSubstr("key_error"))
            << text;
    }
}

TEST(Armature, LongChainKeepsItsParents)
{
    std::string text = "link \"l0\" { };\n";
    // Each link l1 to l99 names the previous one as parent.
    for (unsigned i = 1; i < 100; ++i)
        text += "link \"l" + std::to_string(i) + "\" { parent \"l" + std::to_string(i - 1) + "\"; };\n";
    Armature arm;
    load_text(arm, text);
    const Armature::Link *link = &arm.get_link(99);
    unsigned depth = 0;
    // Walks up from l99; every parent has an index one lower, and the walk ends at l0 after 99
    // steps.
    for (; link->get_parent(); link = link->get_parent()) {
        EXPECT_EQ(link->get_parent()->get_index() + 1, link->get_index());
        ++depth;
    }
    EXPECT_EQ(depth, 99u);
    EXPECT_EQ(link->get_name(), "l0");
}

class PoseTest: public testing::Test {
protected:
    // Every pose test starts from the armature of arm_text.
    PoseTest() { load_text(arm, arm_text); }

    Armature arm;
};

TEST_F(PoseTest, EntriesFollowTheLargestIndex)
{
    Pose pose(arm);
    // A pose holds one entry per index up to the largest, 6 for indices 0 to 5, each a default
    // Matrix at first.
    ASSERT_EQ(pose.get_n_links(), 6u);
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_EQ(pose.get_link_matrix(i), Matrix()) << i;

    // Index 3 is in range but has no link, so rotating it is a key_error and its matrix stays as
    // it was.
    EXPECT_THAT(thrown_text<key_error>([&] { pose.rotate_link(3, 1, Vector3(0, 0, 1)); }),
                EndsWith("(<cannot display value>)"));
    EXPECT_EQ(pose.get_link_matrix(3), Matrix());
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { pose.get_link_matrix(6); }), "Pose::get_link_matrix");
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { pose.rotate_link(6, 1, Vector3(0, 0, 1)); }),
              "Pose::rotate_link");

    Pose empty;
    // A pose without an armature has no entries, so any index is out of range.
    EXPECT_EQ(empty.get_armature(), nullptr);
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { empty.rotate_link(0, 1, Vector3(0, 0, 1)); }),
              "Pose::rotate_link");
    // A pose's armature is set once; even the same armature again is refused.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { pose.set_armature(arm); }), "Pose::set_armature");
}

TEST_F(PoseTest, RotationsTurnAboutTheBase)
{
    Pose pose(arm);
    // Turning link 0 a right angle about z keeps its base (0, 1, 0) fixed; (1, 1, 0) sits one unit
    // along x from it and ends one unit along y, at (0, 2, 0).
    pose.rotate_link(0, half_pi, Vector3(0, 0, 1));
    expect_near(transform_point(pose.get_link_matrix(0), Vector3(0, 1, 0)), Vector3(0, 1, 0));
    expect_near(transform_point(pose.get_link_matrix(0), Vector3(1, 1, 0)), Vector3(0, 2, 0));
}

TEST_F(PoseTest, ChildFollowsItsParentAsItWas)
{
    Pose pose(arm);
    pose.rotate_link(0, half_pi, Vector3(0, 0, 1));
    const Matrix parent = pose.get_link_matrix(0);
    pose.rotate_link(1, half_pi, Vector3(1, 0, 0));

    // The child's own turn keeps its base (0, 2, 0) in place.
    Pose alone(arm);
    alone.rotate_link(1, half_pi, Vector3(1, 0, 0));
    const Matrix local = alone.get_link_matrix(1);
    expect_near(transform_point(local, Vector3(0, 2, 0)), Vector3(0, 2, 0));
    // The child's matrix is the parent's matrix at the time the child turned, times the child's
    // own turn.
    expect_near(pose.get_link_matrix(1), parent * local);
    // The base moves with the parent: (0, 2, 0) turned about (0, 1, 0).
    expect_near(transform_point(pose.get_link_matrix(1), Vector3(0, 2, 0)), Vector3(-1, 1, 0));

    const Matrix child = pose.get_link_matrix(1);
    // Turning the parent again leaves the child's stored matrix unchanged: the child does not
    // follow later parent turns.
    pose.rotate_link(0, half_pi, Vector3(0, 0, 1));
    EXPECT_EQ(pose.get_link_matrix(1), child);
}

TEST_F(PoseTest, LoaderComposesRotationsInFileOrder)
{
    Testing::SceneItems items;
    items.add("body.arma", new Armature);
    // The pose names its armature by file, so that armature is registered with the items and
    // loaded first.
    items.load_into(*items.get<Armature>("body.arma"), arm_text);

    // The second rotation acts on the rest geometry first.
    Pose &pose = items.add_text<Pose>("bent.pose", R"(
armature "body.arma";
link "upper" { rotation 1.5707964 0 0 1; rotation 1.5707964 0 1 0; };
)");
    EXPECT_EQ(pose.get_armature(), items.get<Armature>("body.arma"));
    const Matrix expected = Matrix::translation(0, 1, 0) * Matrix::rotation(half_pi, Vector3(0, 0, 1)) *
                            Matrix::rotation(half_pi, Vector3(0, 1, 0)) * Matrix::translation(0, -1, 0);
    expect_near(pose.get_link_matrix(0), expected);
    // Y first takes (1, 1, 0) to (0, 1, -1), where Z about the base leaves
    // it; the other order would give (0, 2, 0).
    expect_near(transform_point(pose.get_link_matrix(0), Vector3(1, 1, 0)), Vector3(0, 1, -1));
}

TEST_F(PoseTest, LoaderErrors)
{
    Testing::SceneItems items;
    items.add("body.arma", new Armature);
    items.load_into(*items.get<Armature>("body.arma"), arm_text);

    struct Case {
        const char *text;
        const char *error;
    };
    const Case cases[] = {
        {"armature \"body.arma\"; armature \"body.arma\";", "Pose::set_armature"},
        {"link \"upper\" { rotation 1 0 0 1; };", "Armature must be specified first"},
        {"armature \"body.arma\"; link \"foot\" { };", "key_error"},
        {"armature \"legs.arma\";", "legs.arma"},
    };
    for (const Case &c: cases) {
        Pose pose;
        // Each case loads into a fresh Pose, so one failure cannot affect the next; an unknown
        // armature's name appears in the message.
        EXPECT_THAT(thrown_text<DataFile::data_error>([&] { items.load_into(pose, c.text); }), HasSubstr(c.error))
            << c.text;
    }

    Pose pose;
    // Without the items collection, naming an armature fails with a no_collection error.
    EXPECT_THAT(thrown_text<DataFile::data_error>([&] { load_text(pose, "armature \"body.arma\";"); }),
                HasSubstr("no_collection"));
}

} // namespace
} // namespace Orv::GL
