// The scene item types of the GL resource collection: files found by their
// suffixes, items that name other items, and the keywords of collection
// files. The collection decides its texture filter from the context.

#include "gl_harness.h"

#include "datafile/directory_source.h"
#include "datafile/parser.h"
#include "fs/path.h"
#include "gl/resources.h"
#include "gl/scene/animation.h"
#include "gl/scene/armature.h"
#include "gl/scene/font.h"
#include "gl/scene/keyframe.h"
#include "gl/scene/pose.h"
#include "gl/texture2d.h"
#include "io/memory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace Orv::GL {
namespace {

// Each test writes its files into its own temporary directory, which a directory source then
// offers to the collection.
class SceneResources: public Testing::GLTest {
protected:
    void write(const std::string &name, const std::string &text)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before any loader opens the file.
        std::ofstream(dir / name) << text;
    }

    Testing::TempDir dir;
};

TEST_F(SceneResources, ItemTypes)
{
    write("body.arma", "link \"root\" { base 0 1 0; }; link \"tip\" { parent \"root\"; };");
    // The pose names the armature's file, and the keyframe below names the pose's file, so items
    // reach each other by the names they are stored under.
    write("bent.pose", "armature \"body.arma\"; link \"tip\" { rotation 1 0 0 1; };");
    write("walk.kframe", "pose \"bent.pose\"; position 1 2 3;");
    // An empty file still yields an animation, one with no curves.
    write("still.anim", "");
    write("atlas.tex2d", "storage RGBA 1 1;");
    // The second texture holds; the inline first one is freed with it gone.
    write("sign.font", "texture { storage RGB 1 1; }; texture \"atlas.tex2d\"; glyph 65 { advance 2; };");
    DataFile::DirectorySource source;
    source.add_directory(FS::Path(dir.path()), false);
    auto resources = std::make_unique<Resources>();
    resources->add_source(source);

    // The keyframe is fetched first; the pose and armature fetched after it must be the very
    // objects it already refers to.
    const KeyFrame *walk = resources->get<KeyFrame>("walk.kframe");
    const Pose *bent = resources->get<Pose>("bent.pose");
    const Armature *body = resources->get<Armature>("body.arma");
    EXPECT_EQ(walk->get_pose(), bent);
    EXPECT_EQ(bent->get_armature(), body);
    // Two links come from the armature, not from the one link the pose file mentions.
    EXPECT_EQ(bent->get_n_links(), 2u);
    EXPECT_EQ(walk->get_transform().get_position(), Transform::Vector3(1, 2, 3));
    EXPECT_TRUE(resources->get<Animation>("still.anim")->get_curves().empty());
    const Font *sign = resources->get<Font>("sign.font");
    EXPECT_EQ(&sign->get_texture(), resources->get<Texture2D>("atlas.tex2d"));
    EXPECT_EQ(sign->get_glyph_advance(65, 0), 2.0f);

    // Items defined inline under the collection keywords; the armature's only link has index 2,
    // and the pose built on it has three links.
    const std::string text = "armature \"a\" { link \"r\" { index 2; }; };\n"
                             "pose \"p\" { armature \"a\"; };\n"
                             "keyframe \"k\" { pose \"p\"; };\n"
                             "animation \"n\" { };\n"
                             "font \"f\" { texture { storage RGB 1 1; }; glyph 32 { advance 1; }; };\n";
    IO::Memory input(text.data(), text.size());
    DataFile::Parser parser(input, "scene.ovc");
    // Loads into the same collection, so these names sit beside the file items.
    DataFile::Collection::Loader(*resources).load(parser);
    EXPECT_EQ(resources->get<Pose>("p")->get_n_links(), 3u);
    EXPECT_EQ(resources->get<KeyFrame>("k")->get_pose(), resources->get<Pose>("p"));
    EXPECT_NE(resources->get<Animation>("n"), nullptr);
    EXPECT_EQ(resources->get<Font>("f")->get_glyph_advance(32, 0), 1.0f);
    // Destroys the collection, and the items it holds, inside the test body.
    resources.reset();
}

} // namespace
} // namespace Orv::GL
