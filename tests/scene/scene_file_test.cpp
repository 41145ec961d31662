// Scene files: "object" statements into any kind of scene, the name map,
// and what an error leaves behind. The objects have no technique, so no GL
// is needed, and the leak checker sees every object the scene must delete.

#include "datafile/collection.h"
#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "gl/scene/animated_object.h"
#include "gl/scene/object.h"
#include "gl/scene/scene.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::thrown_text;

// A scene that only lists what it is given.
struct ListScene: Scene {
    // Holds pointers in the order add was called, and remove erases every entry equal to the given
    // pointer, so the tests can check both what the loader added and in what order.
    std::vector<Renderable *> members;

    void add(Renderable &r) override { members.push_back(&r); }
    void remove(Renderable &r) override { std::erase(members, &r); }
    void render(Renderer &, const Tag &) const override {}
};

struct Objects: DataFile::Collection {
    // The collection gets these pointers in the constructor, and the tests compare each loaded
    // AnimatedObject's object to them by address.
    Object *box = new Object;
    Object *ball = new Object;

    Objects()
    {
        // The type is registered under the keyword "object" before any item is added; only the two
        // names added here resolve, so "cube.object" fails with key_error.
        add_type<Object>().set_keyword("object");
        add("box.object", box);
        add("ball.object", ball);
    }
};

// The input is named "text", which is why every expected error message starts with "text:"
// followed by the line of the failing statement.
void load(Scene::Loader &loader, const std::string &text)
{
    IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
    DataFile::Parser parser(in, "text");
    loader.load(parser);
}

// A checked downcast: a scene member that is not an AnimatedObject throws logic_error, so the test
// fails cleanly instead of reading through a wrong pointer.
const AnimatedObject &animated(const Renderable *r)
{
    const auto *a = dynamic_cast<const AnimatedObject *>(r);
    if (!a)
        throw std::logic_error("not an animated object");
    return *a;
}

TEST(SceneFiles, ObjectsJoinTheSceneAndTheNameMap)
{
    Objects objects;
    ListScene scene;
    Scene::NameMap names;
    Scene::Loader loader(scene, objects, names);
    // Two statements share the name "a", and the later one takes it. An unnamed statement and one
    // with an empty name still join the scene but not the name map, giving four members and one
    // name.
    load(loader, R"(
object "box.object" "a" { position 1 0 0; };
object "ball.object" "a" { scale 2; };
object "box.object";
object "box.object" "" { rotation 90 0 0 1; };
)");
    ASSERT_EQ(scene.members.size(), 4u);
    ASSERT_EQ(names.size(), 1u);
    // "a" maps to the ball, the second member, not the box first loaded under that name.
    EXPECT_EQ(names["a"], scene.members[1]);

    const AnimatedObject &first = animated(scene.members[0]);
    EXPECT_EQ(&first.get_object(), objects.box);
    // The block after the name sets the instance's matrix: position 1 0 0 becomes a translation,
    // and scale 2 becomes a uniform scaling by 2.
    EXPECT_EQ(first.get_matrix(), Matrix::translation(1, 0, 0));
    const AnimatedObject &second = animated(scene.members[1]);
    EXPECT_EQ(&second.get_object(), objects.ball);
    EXPECT_EQ(second.get_matrix(), Matrix::scaling(Matrix::Vector3(2, 2, 2)));
    // With no block the matrix stays the identity; the rotation case only has to differ from it.
    EXPECT_EQ(animated(scene.members[2]).get_matrix(), Matrix());
    EXPECT_NE(animated(scene.members[3]).get_matrix(), Matrix());

    // Removed members stay the scene's: the leak checker sees them deleted
    // with it.
    scene.remove(*scene.members[0]);
    // The first remove shifts the old second member to index 0, so these two calls take out the
    // first two members.
    scene.remove(*scene.members[0]);
}

TEST(SceneFiles, Errors)
{
    Objects objects;
    // kept is how many objects stay in both the scene and the name map after the error.
    struct Case {
        bool with_collection;
        const char *text;
        const char *error;
        unsigned kept;
    };
    const Case cases[] = {
        {false, R"(object "box.object";)", "text:1: Orv::DataFile::no_collection (Orv::GL::Scene)", 0},
        {true, R"(object "box.object" "a"; object "cube.object";)", "text:1: Orv::key_error (\"cube.object\")", 1},
        // The object of the failing block is deleted; earlier ones stay.
        {true, "object \"box.object\" \"a\" { position 1 0 0; };\nobject \"ball.object\" \"b\" { position 2 0 0; bounce; };",
         "text:2: Orv::DataFile::unknown_keyword (bounce)", 1},
        {true, "object \"box.object\" \"a\";\nobject \"box.object\" \"b\";\nobject \"ball.object\" \"c\" { scale 1 2; };",
         "text:3: Orv::DataFile::invalid_signature (scale ii)", 2},
    };
    for (const Case &c: cases) {
        ListScene scene;
        Scene::NameMap names;
        if (c.with_collection) {
            Scene::Loader loader(scene, objects, names);
            EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load(loader, c.text); }), c.error) << c.text;
        } else {
            // A loader built from the scene alone has no collection, so the first object statement
            // fails with no_collection and nothing is kept.
            Scene::Loader loader(scene);
            EXPECT_EQ(thrown_text<DataFile::data_error>([&] { load(loader, c.text); }), c.error) << c.text;
        }
        // Worked case: in the fourth text "a" and "b" load, then "c" fails on scale with two
        // integers, so kept is 2.
        EXPECT_EQ(scene.members.size(), c.kept) << c.text;
        EXPECT_EQ(names.size(), c.kept) << c.text;
        // In the third case "b" is the failing block and must not stay in the map (0 expected). In
        // the fourth, "b" stays while "c" fails (1 expected).
        EXPECT_EQ(names.count("b") + names.count("c"), c.kept > 1 ? 1u : 0u) << c.text;
    }
}

} // namespace
} // namespace Orv::GL
