/*
 * Tests the functions that fill an object from named data, either through a collection's sources
 * or straight from a file path, with any further arguments passed on to the object's loader.
 * Sequence and Scene are the loaded objects, with loaders of the plain and the collection kind.
 * TextSource serves texts by name as CountedMemory streams and counts its opens, so tests can see
 * which sources were asked. The shared live count lets each test check that the stream opened for
 * a load is gone once load returns or throws. Tests also check that errors carry the data name and
 * line, and that finish runs only after a load succeeds.
 */
#include "datafile/load.h"

#include "datafile/collection_item_type.h"
#include "datafile/collection_object_loader.h"
#include "datafile/collection_source.h"
#include "datafile/data_errors.h"
#include "io/memory.h"

#include "../io/test_streams.h"
#include "parse_helpers.h"
#include "source_helpers.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using namespace Orv::DataFile;
using DataFileTest::error_text;
using DataFileTest::Material;
using DataFileTest::Resources;

// An object of the object kind, with a further loader argument.
struct Sequence {
    // Each "beat" argument, in the order the statements ran.
    std::vector<int> beats;
    std::string tag;
    // Counts finish calls: one after a full load, none after a load that threw.
    int finishes = 0;
    class Loader;
};

class Sequence::Loader: public ObjectLoader<Sequence> {
public:
    // The loader sets the tag when it is built, so a tag still "" shows that no loader was made.
    explicit Loader(Sequence &sequence, const std::string &tag = "none"): ObjectLoader(sequence)
    {
        sequence.tag = tag;
        add("beat", &Loader::beat);
    }

    void finish() override { ++get_object().finishes; }

private:
    void beat(int n) { get_object().beats.push_back(n); }
};

// An object of the collection kind that wants the test collection class.
struct Scene {
    const Material *material = nullptr;
    int layer = 0;
    class Loader;
};

class Scene::Loader: public CollectionObjectLoader<Scene, Resources> {
public:
    // The layer comes from load's extra argument, for example 7 in
    // CollectionLoadersGetTheCollection.
    Loader(Scene &scene, Resources &resources, int layer): CollectionObjectLoader(scene, resources)
    {
        scene.layer = layer;
        // In CollectionLoadersGetTheCollection, "red.mat" here ends up as the Material stored in
        // the collection under that name.
        add("material", &Scene::material);
    }
};

// Memory streams that count themselves.
class CountedMemory: public Orv::IO::Memory {
public:
    explicit CountedMemory(const std::string &text): Memory(text.data(), static_cast<unsigned>(text.size()))
    {
        ++live;
    }
    ~CountedMemory() override { --live; }

    // Shared by all tests, so every test must leave it at zero: each stream built has to be
    // destroyed by the end of its load.
    static inline int live = 0;
};

// Texts by name, opened as counted streams; counts its opens.
class TextSource: public CollectionSource {
public:
    TextSource(std::initializer_list<std::pair<const std::string, std::string>> texts): texts(texts) {}

    bool is_loadable(const CollectionItemTypeBase &, const std::string &name) const override
    {
        // Answers by name alone and ignores the item type.
        return texts.count(name) > 0;
    }
    std::list<std::string> get_names(const CollectionItemTypeBase &) const override { return {}; }
    void load(Collection &, const CollectionItemTypeBase &, const std::string &) override {}
    Orv::IO::Seekable *open(const std::string &name) override
    {
        // Counted before the lookup, so asking for a name the source lacks still counts as an
        // open.
        ++opens;
        auto it = texts.find(name);
        // Null for an unknown name; the live checks show that load deletes any stream returned.
        return it == texts.end() ? nullptr : new CountedMemory(it->second);
    }

    std::map<std::string, std::string> texts;
    int opens = 0;
};

TEST(Load, FromTheFirstSourceHoldingTheName)
{
    TextSource first({{"intro.seq", "beat 1;"}});
    TextSource second({{"main.seq", "beat 2;\nbeat 3;"}, {"intro.seq", "beat 9;"}});
    Resources resources;
    resources.add_source(first);
    resources.add_source(second);

    Sequence sequence;
    load(sequence, resources, "main.seq");
    EXPECT_EQ(sequence.beats, (std::vector<int>{2, 3}));
    EXPECT_EQ(sequence.tag, "none");
    EXPECT_EQ(sequence.finishes, 1);
    // first holds no "main.seq" yet was opened once: load asks sources in order and goes on to the
    // next when open gives null.
    EXPECT_EQ(first.opens, 1);
    EXPECT_EQ(second.opens, 1);

    // Further arguments go to the loader.
    Sequence intro;
    load(intro, resources, "intro.seq", std::string("intro"));
    EXPECT_EQ(intro.beats, std::vector<int>{1});
    EXPECT_EQ(intro.tag, "intro");
    // "intro.seq" is in both sources; first answers, so second is not opened again and its "beat
    // 9" never runs.
    EXPECT_EQ(second.opens, 1);
    EXPECT_EQ(CountedMemory::live, 0);
}

TEST(Load, EmptyDataRunsOnlyFinish)
{
    TextSource source({{"empty.seq", ""}, {"comment.seq", "// nothing\n"}});
    Resources resources;
    resources.add_source(source);
    for (const char *name: {"empty.seq", "comment.seq"}) {
        Sequence sequence;
        load(sequence, resources, name);
        EXPECT_TRUE(sequence.beats.empty()) << name;
        EXPECT_EQ(sequence.finishes, 1) << name;
    }
}

TEST(Load, AMissingNameIsNoFile)
{
    TextSource source{};
    Resources resources;
    resources.add_source(source);
    Sequence sequence;
    // The error names only the data, and the extra argument changes nothing.
    EXPECT_EQ(error_text([&] { load(sequence, resources, "none.seq", std::string("x")); }), "none.seq");
    EXPECT_THROW(load(sequence, resources, "none.seq"), Orv::IO::file_not_found);
    // Untouched: no loader was built.
    EXPECT_EQ(sequence.tag, "");
    EXPECT_EQ(sequence.finishes, 0);
}

TEST(Load, ErrorsNameTheDataAndFreeTheStream)
{
    TextSource source({{"bad.seq", "beat 1;\nbeat 2;\nbeat \"x\";\nbeat 4;"}, {"broken.seq", "beat 1;\nbeat {"}});
    Resources resources;
    resources.add_source(source);
    Sequence sequence;
    // The third beat has a string argument, so no "beat s" signature matches; the error gives
    // name:line, here bad.seq:3.
    EXPECT_EQ(error_text([&] { load(sequence, resources, "bad.seq"); }),
              "bad.seq:3: Orv::DataFile::invalid_signature (beat s)");
    // What ran before the error stays; finish does not run.
    EXPECT_EQ(sequence.beats, (std::vector<int>{1, 2}));
    EXPECT_EQ(sequence.finishes, 0);
    EXPECT_EQ(CountedMemory::live, 0);

    // The data ends inside an open block.
    EXPECT_THROW(load(sequence, resources, "broken.seq"), data_error);
    EXPECT_EQ(CountedMemory::live, 0);
}

TEST(Load, CollectionLoadersGetTheCollection)
{
    TextSource source({{"main.scene", "material \"red.mat\";"}});
    Resources resources;
    resources.add_source(source);
    resources.add("red.mat", new Material);

    Scene scene;
    load(scene, resources, "main.scene", 7);
    EXPECT_EQ(scene.material, resources.get<Material>("red.mat"));
    EXPECT_EQ(scene.layer, 7);

    // A collection of another class than the loader wants.
    Collection plain;
    plain.add_source(source);
    // A plain Collection is not the Resources class the Scene loader needs, so load throws
    // bad_cast, and the stream is still freed.
    EXPECT_THROW(load(scene, plain, "main.scene", 1), std::bad_cast);
    EXPECT_EQ(CountedMemory::live, 0);
}

TEST(Load, FromAFile)
{
    OrvTest::TempDir dir;
    OrvTest::spit(dir / "a.seq", "beat 5;\n\nbeat 6;");
    OrvTest::spit(dir / "bad.seq", "beat 5;\nbeat;");

    Sequence sequence;
    load(sequence, dir / "a.seq");
    EXPECT_EQ(sequence.beats, (std::vector<int>{5, 6}));
    EXPECT_EQ(sequence.finishes, 1);

    EXPECT_EQ(error_text([&] { load(sequence, dir / "bad.seq"); }),
              dir / "bad.seq:2: Orv::DataFile::invalid_signature (beat )");
    EXPECT_EQ(error_text([&] { load(sequence, dir / "none.seq"); }), dir / "none.seq");
    EXPECT_THROW(load(sequence, dir / "none.seq"), Orv::IO::file_not_found);
}

} // namespace
