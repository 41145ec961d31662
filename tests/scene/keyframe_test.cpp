// Key frames: what their statements set, uniforms that keep their first
// value, and poses taken by name or read inline.

#include "load_text.h"
#include "scene_items.h"

#include "datafile/data_errors.h"
#include "support/thrown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Orv::GL {
namespace {

using Testing::load_text;
using Testing::thrown_text;
using testing::HasSubstr;
using testing::Not;
using Vector3 = Transform::Vector3;

// An empty key frame has no mask bits, uniforms or pose; each statement then sets only the mask
// bits of the components it names, so a test can tell set components from ones left at their
// defaults.
TEST(KeyFrame, TransformStatements)
{
    KeyFrame empty;
    EXPECT_EQ(empty.get_transform().get_mask(), 0u);
    EXPECT_TRUE(empty.get_uniforms().empty());
    EXPECT_EQ(empty.get_pose(), nullptr);

    KeyFrame turned;
    load_text(turned, "rotation 90 0 0 1;");
    EXPECT_EQ(turned.get_transform().get_mask(), unsigned(Transform::EULER));
    // The rotation angle is given in degrees and stored as Euler angles in radians: 90 degrees
    // about the z axis becomes (0, 0, π/2), and π/2 as a float is 1.5707964.
    EXPECT_EQ(turned.get_transform().get_euler(), Vector3(0, 0, 1.5707964f));

    struct Case {
        const char *text;
        Vector3 scale;
        unsigned mask;
    };
    // A single scaling value fills all three axes, and statements combine their masks. Inside the
    // transform block each statement sets one component, so the scale axes it doesn't name stay at
    // 1.
    const Case cases[] = {
        {"scaling 2;", Vector3(2, 2, 2), Transform::SCALE},
        {"scaling 1 2 3;", Vector3(1, 2, 3), Transform::SCALE},
        {"position 1 2 3; scaling 4;", Vector3(4, 4, 4), Transform::POSITION | Transform::SCALE},
        {"transform { scale_y 5; position_x 1; };", Vector3(1, 5, 1), Transform::SCALE_Y | Transform::POSITION_X},
    };
    for (const Case &c: cases) {
        // Each case gets a fresh key frame, so no mask bits carry over from the one before.
        KeyFrame k;
        load_text(k, c.text);
        EXPECT_EQ(k.get_transform().get_scale(), c.scale) << c.text;
        EXPECT_EQ(k.get_transform().get_mask(), c.mask) << c.text;
    }

    KeyFrame placed;
    // Setting a whole matrix marks every component as set, and the translation comes back as the
    // position.
    placed.set_matrix(Matrix::translation(1, 2, 3));
    EXPECT_EQ(placed.get_transform().get_mask(), unsigned(Transform::ALL));
    EXPECT_EQ(placed.get_transform().get_position(), Vector3(1, 2, 3));
}

// The loader keeps the first uniform of each name and ignores the second "tint". Size counts the
// values given, and unused slots stay 0: "tint" 0.5 0.25 gives size 2 and {0.5, 0.25, 0, 0}.
TEST(KeyFrame, FirstUniformOfANameStays)
{
    KeyFrame k;
    load_text(k, R"(uniforms {
        uniform "tint" 0.5 0.25;
        uniform "tint" 1 1 1;
        uniform1f "fade" 0.75;
        uniform4f "edge" 1 2 3 4;
    };)");
    const auto &u = k.get_uniforms();
    ASSERT_EQ(u.size(), 3u);
    EXPECT_EQ(u.at("tint").size, 2u);
    EXPECT_EQ(u.at("tint").values, (std::array<float, 4>{0.5f, 0.25f, 0, 0}));
    EXPECT_EQ(u.at("fade").size, 1u);
    EXPECT_EQ(u.at("edge").values, (std::array<float, 4>{1, 2, 3, 4}));

    // Unlike a duplicate in the loaded text, set_uniform replaces the stored entry. The reference
    // u still sees the map, so it shows size 3 with 9 as the third value.
    k.set_uniform("tint", KeyFrame::AnimatedUniform(3, 7, 8, 9));
    EXPECT_EQ(u.at("tint").size, 3u);
    EXPECT_EQ(u.at("tint").values[2], 9);
}

// A pose named by file is borrowed from the collection by pointer. An inline pose block builds a
// separate pose that the key frame owns.
TEST(KeyFrame, Poses)
{
    Testing::SceneItems items;
    items.add_text<Armature>("body.arma", R"(link "root" { base 0 1 0; };)");
    const Pose &named = items.add_text<Pose>("bent.pose", R"(armature "body.arma"; link "root" { rotation 1 0 0 1; };)");

    KeyFrame &borrowing = items.add_text<KeyFrame>("a.kframe", "pose \"bent.pose\";");
    EXPECT_EQ(borrowing.get_pose(), &named);

    {
        KeyFrame owning;
        // load_into reads the text with the collection at hand, so the inline pose can resolve
        // "body.arma".
        items.load_into(owning, R"(pose { armature "body.arma"; link "root" { rotation 1 0 0 1; }; };)");
        ASSERT_NE(owning.get_pose(), nullptr);
        EXPECT_NE(owning.get_pose(), &named);
        // The same link statements give the same matrix, even though the pose is a different
        // object.
        EXPECT_EQ(owning.get_pose()->get_link_matrix(0), named.get_link_matrix(0));
        // Borrowing another releases (here deletes) the inline one; ASan
        // watches both.
        owning.set_pose(named);
        EXPECT_EQ(owning.get_pose(), &named);
    }
    // The borrowed pose outlives the key frame that pointed at it, and it still refers to the
    // collection's armature.
    EXPECT_EQ(named.get_armature(), items.get<Armature>("body.arma"));

    // Without a collection the inline block is refused before it is read.
    for (const char *text: {"pose \"bent.pose\";", "pose { no_such_statement 1; };"}) {
        KeyFrame k;
        // load_text gives the loader no collection. The error has to name the missing collection
        // and KeyFrame, and it must not mention the unknown statement, which shows the block's
        // contents were never parsed.
        const std::string error = thrown_text<DataFile::data_error>([&] { load_text(k, text); });
        EXPECT_THAT(error, HasSubstr("no_collection")) << text;
        EXPECT_THAT(error, HasSubstr("KeyFrame")) << text;
        EXPECT_THAT(error, Not(HasSubstr("no_such_statement"))) << text;
    }
}

} // namespace
} // namespace Orv::GL
