/*
 * Tests Collection: registering item types by class with suffixes and keywords, picking a type
 * when a base class is asked for, creators, sources and a fallback collection. It also covers
 * loading collection files in text and binary form. The Resources subclass registers four types
 * and a texture creator whose call count the tests read. MapSource serves in-memory files and
 * counts its loads. The Collections fixture compares Tracked::live before and after each test, so
 * each item made must be owned by a collection or deleted.
 */
#include "datafile/collection.h"

#include "datafile/collection_item_type.h"
#include "datafile/collection_source.h"
#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "io/memory.h"

#include "binary_writer.h"
#include "items.h"
#include "parse_helpers.h"
#include "statements.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::DataFile;
using Orv::Variant;
using DataFileTest::arg;
using DataFileTest::BinaryWriter;
using DataFileTest::block;
using DataFileTest::error_text;
using DataFileTest::Material;
using DataFileTest::Source;
using DataFileTest::Mesh;
using DataFileTest::statement;
using DataFileTest::Texture;
using DataFileTest::Texture2D;
using DataFileTest::TextureCube;
using DataFileTest::Tracked;

class Resources: public Collection {
public:
    Resources()
    {
        // Mesh gets no add_suffix here, yet KeywordsAndSuffixes sees ".mesh" as its suffix.
        add_type<Mesh>().set_keyword("mesh");
        add_type<Material>().add_suffix(".mat").set_keyword("material");
        add_type<Texture2D>()
            .add_suffix(".tex2d")
            .add_suffix(".png")
            .set_keyword("texture2d")
            .set_creator(&Resources::make_texture)
            .add_extractor<Texture>();
        add_type<TextureCube>().set_keyword("texture_cube").add_extractor<Texture>();
    }

    // Makes textures from pictures; declines every other name.
    Texture2D *make_texture(const std::string &name)
    {
        // Counts every call, including declines, so tests can prove whether the creator was asked
        // at all.
        ++created;
        if (!name.ends_with(".png"))
            return nullptr;
        auto *texture = new Texture2D;
        texture->made_by = "creator";
        return texture;
    }

    int created = 0;
};

class Collections: public ::testing::Test {
protected:
    void SetUp() override { live_before = Tracked::live; }
    // Any difference in the live count means items were leaked or deleted twice.
    void TearDown() override { EXPECT_EQ(Tracked::live, live_before) << "items leaked or deleted twice"; }

    int live_before = 0;
};

TEST_F(Collections, KeywordsAndSuffixes)
{
    Resources resources;
    EXPECT_EQ(resources.require_type<Mesh>().get_suffixes(), std::vector<std::string>{".mesh"});
    EXPECT_EQ(resources.require_type<Material>().get_suffixes(), std::vector<std::string>{".mat"});
    EXPECT_EQ(resources.require_type<Texture2D>().get_suffixes(), (std::vector<std::string>{".tex2d", ".png"}));
    EXPECT_EQ(resources.require_type<Texture2D>().get_keyword(), "texture2d");

    struct Case {
        const char *name;
        bool matches;
    };
    // A match needs text before the suffix, the suffix at the very end, and the same case.
    const Case cases[] = {
        {"a.mat", true}, {"x.y.mat", true}, {".mat", false},    {"mat", false},
        {"", false},     {"a.mat.x", false}, {"a.MAT", false}, {"a.material", false},
    };
    for (const Case &c: cases)
        EXPECT_EQ(resources.require_type<Material>().match_name(c.name), c.matches) << c.name;
}

TEST_F(Collections, TypesAreFoundByClass)
{
    Resources resources;
    CollectionItemType<Mesh> &mesh = resources.require_type<Mesh>();
    EXPECT_EQ(&resources.modify_type<Mesh>(), &mesh);
    EXPECT_EQ(resources.get_type<Mesh>("anything"), &mesh);
    EXPECT_EQ(resources.find_matching_type(CollectionItemType<Mesh>()), &mesh);
    EXPECT_TRUE(mesh.is_same_type(CollectionItemType<Mesh>()));
    EXPECT_FALSE(mesh.is_same_type(resources.require_type<Material>()));
    // Texture is only extracted and has no type of its own.
    EXPECT_EQ(error_text([&] { resources.require_type<Texture>(); }), "type not found in collection");
    EXPECT_THROW(resources.modify_type<Tracked>(), std::logic_error);
    // Mesh has no creator, so create_item throws.
    EXPECT_EQ(error_text([&] { resources.require_type<Mesh>().create_item(resources, "a.mesh"); }), "no creator");
}

TEST_F(Collections, BaseClassRequestsChooseATypeBySuffix)
{
    Resources resources;
    CollectionItemTypeBase *flat = &resources.require_type<Texture2D>();
    CollectionItemTypeBase *cube = &resources.require_type<TextureCube>();
    struct Case {
        const char *name;
        CollectionItemTypeBase *type;
    };
    // Names that match no Texture2D suffix, including "" and ".png", land on TextureCube.
    const Case cases[] = {
        {"sky.texture_cube", cube}, {"wall.tex2d", flat}, {"wall.png", flat},
        {"wall.jpg", cube},         {"", cube},           {".png", cube},
    };
    for (const Case &c: cases)
        EXPECT_EQ(resources.get_type<Texture>(c.name), c.type) << c.name;
    // A request for the exact class takes that class's type whatever the name.
    EXPECT_EQ(resources.get_type<Texture2D>("sky.texture_cube"), flat);
    // No registered type serves Tracked, so the result is null.
    EXPECT_EQ(resources.get_type<Tracked>("a.png"), nullptr);
}

TEST_F(Collections, CreatorMakesAnItemOnce)
{
    Resources resources;
    Texture2D *texture = resources.get<Texture2D>("wall.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->made_by, "creator");
    EXPECT_EQ(resources.created, 1);
    // The second request returns the stored item without calling the creator, and so does the
    // request through the Texture base.
    EXPECT_EQ(resources.get<Texture2D>("wall.png"), texture);
    EXPECT_EQ(resources.get<Texture>("wall.png"), texture);
    EXPECT_EQ(resources.created, 1);

    // Another type: no creator or source is asked again.
    EXPECT_EQ(error_text([&] { resources.get<Mesh>("wall.png"); }),
              "expected: Orv::RefPtr<DataFileTest::Mesh>\nactual: Orv::RefPtr<DataFileTest::Texture2D>");
    EXPECT_EQ(resources.created, 1);

    // A creator that declines, and no source: the name is missing.
    EXPECT_EQ(error_text([&] { resources.get<Texture>("wall.tex2d"); }), "\"wall.tex2d\"");
    EXPECT_EQ(resources.created, 2);
    // Nothing serves the class: only stored items are found.
    EXPECT_EQ(error_text([&] { resources.get<Tracked>("x"); }), "\"x\"");
    EXPECT_EQ(resources.created, 2);
    // The stored wall.png is a Texture2D, and no extractor yields Tracked, so the request fails
    // with a mismatch.
    EXPECT_THROW(resources.get<Tracked>("wall.png"), Orv::type_mismatch);
}

TEST_F(Collections, ItemsAreHandedOutAsTheirBases)
{
    Resources resources;
    auto *cube = new TextureCube;
    resources.add("sky", cube);
    const Variant &item = resources.get_var("sky", nullptr);
    EXPECT_EQ(resources.get_type_for_item(item), &resources.require_type<TextureCube>());
    EXPECT_EQ(resources.extract<TextureCube>(item), cube);
    EXPECT_EQ(resources.extract<Texture>(item), cube);
    EXPECT_EQ(resources.get<Texture>("sky"), cube);
    EXPECT_EQ(error_text([&] { resources.extract<Mesh>(item); }),
              "expected: Orv::RefPtr<DataFileTest::Mesh>\nactual: Orv::RefPtr<DataFileTest::TextureCube>");
    // An empty Variant is reported as "void".
    EXPECT_EQ(error_text([&] { resources.extract<Texture>(Variant()); }),
              "expected: Orv::RefPtr<DataFileTest::Texture>\nactual: void");
    EXPECT_EQ(error_text([&] { resources.extract<Texture>(Variant(3)); }),
              "expected: Orv::RefPtr<DataFileTest::Texture>\nactual: int");
    EXPECT_EQ(resources.get_type_for_item(Variant(3)), nullptr);

    const CollectionItemTypeBase::Extractor<Texture> *extractor =
        resources.require_type<Texture2D>().find_extractor<Texture>();
    ASSERT_NE(extractor, nullptr);
    // The Texture2D type's extractor rejects an item of the other texture class.
    EXPECT_THROW(extractor->extract(item), Orv::type_mismatch);
    EXPECT_EQ(resources.require_type<Mesh>().find_extractor<Texture>(), nullptr);
}

TEST_F(Collections, AddTakesTheItemOverOnce)
{
    Resources resources;
    // A null item is refused with its own message.
    EXPECT_EQ(error_text([&] { resources.add<Mesh>("m", nullptr); }), "Collection::add(item)");
    auto *first = new Mesh;
    resources.add("m", first);
    const int live = Tracked::live;
    // Refused for a name in use: the new item is deleted, the first stays.
    EXPECT_EQ(error_text([&] { resources.add("m", new Mesh); }), "\"m\"");
    EXPECT_EQ(Tracked::live, live);
    EXPECT_THROW(resources.add("m", new Material), Orv::key_error);
    EXPECT_EQ(Tracked::live, live);
    EXPECT_EQ(resources.get<Mesh>("m"), first);

    // The same through the item type's own paths.
    resources.get<Texture2D>("a.png");
    // The creator runs again (created becomes 2), the name is taken, and its new texture is
    // deleted. Only the first a.png adds to the live count.
    EXPECT_THROW(resources.require_type<Texture2D>().create_item(resources, "a.png"), Orv::key_error);
    EXPECT_EQ(resources.created, 2);
    EXPECT_EQ(Tracked::live, live + 1);
}

TEST_F(Collections, SetCreatorReplacesTheCreator)
{
    struct Counting: Collection {
        // The comma operator counts the call and then returns null.
        Texture2D *first(const std::string &) { return ++firsts, nullptr; }
        Texture2D *second(const std::string &) { return ++seconds, new Texture2D; }
        int firsts = 0, seconds = 0;
    } collection;
    CollectionItemType<Texture2D> &type = collection.add_type<Texture2D>();
    EXPECT_FALSE(type.can_create());
    // The second set_creator replaces the first, which is never called.
    type.set_creator(&Counting::first).set_creator(&Counting::second);
    EXPECT_TRUE(type.can_create());
    collection.get<Texture2D>("a");
    EXPECT_EQ(collection.firsts, 0);
    EXPECT_EQ(collection.seconds, 1);

    // A creator of another collection class cannot run here.
    Collection plain;
    plain.add_type<Texture2D>().set_creator(&Counting::second);
    // The creator needs a Counting collection, so calling it on a plain Collection throws
    // bad_cast.
    EXPECT_THROW(plain.get<Texture2D>("a"), std::bad_cast);
}

TEST_F(Collections, ArgumentsNameItemsOfTheLoadersCollection)
{
    Resources resources;
    auto *base = new Material;
    resources.add("base.material", base);

    Material material;
    Material::Loader loader(material, resources);
    // The texture argument is fetched through resources.get, so the creator makes wall.png during
    // the load.
    loader.load(block({statement("texture", {arg("wall.png")}), statement("base", {arg("base.material")})}));
    EXPECT_EQ(material.texture, resources.get<Texture>("wall.png"));
    EXPECT_EQ(material.base, base);

    // Errors are wrapped with the statement's source and line number.
    EXPECT_EQ(error_text([&] { loader.load_statement(statement("texture", {arg("base.material")}, 4)); }),
              "src:4: Orv::type_mismatch (expected: Orv::RefPtr<DataFileTest::Texture>\n"
              "actual: Orv::RefPtr<DataFileTest::Material>)");
    EXPECT_EQ(error_text([&] { loader.load_statement(statement("base", {arg("none.material")}, 5)); }),
              "src:5: Orv::key_error (\"none.material\")");

    // Without a collection only these statements fail.
    Material alone;
    // A loader built without a collection can still load plain statements.
    Material::Loader alone_loader(alone);
    alone_loader.load_statement(statement("color", {arg(1), arg(0.5), arg(0)}));
    EXPECT_EQ(alone.g, 0.5f);
    for (const char *keyword: {"texture", "base"})
        EXPECT_EQ(error_text([&] { alone_loader.load_statement(statement(keyword, {arg("wall.png")}, 2)); }),
                  "src:2: Orv::DataFile::no_collection (DataFileTest::Material)");
}

TEST_F(Collections, CollectionFileStatementsMakeItems)
{
    Resources resources;
    Collection::Loader loader(resources);
    // The keyword picks the item type, the first argument names the item, and the body is loaded
    // into the new item.
    loader.load(block({
        statement("material", {arg("a.mat")}, 1, {statement("color", {arg(1), arg(0), arg(0)}, 2)}, "x.ovc"),
        statement("mesh", {arg("m")}, 3, {statement("vertices", {arg(3)}, 4)}, "x.ovc"),
    }));
    EXPECT_EQ(resources.get<Material>("a.mat")->r, 1.0f);
    EXPECT_EQ(resources.get<Mesh>("m")->vertices, 3);

    const Material *first = resources.get<Material>("a.mat");
    const int live = Tracked::live;
    const Statement input = block({
        statement("material", {arg("b.mat")}, 1, {}, "x.ovc"),
        statement("material", {arg("a.mat")}, 2, {statement("color", {arg(0), arg(1), arg(0)}, 3)}, "x.ovc"),
        statement("material", {arg("c.mat")}, 4, {}, "x.ovc"),
    });
    // b.mat is added, the duplicate a.mat stops the load and its new item is deleted, and c.mat is
    // never reached. That gives live + 1.
    EXPECT_EQ(error_text([&] { loader.load(input); }), "x.ovc:2: Orv::key_error (\"a.mat\")");
    EXPECT_EQ(Tracked::live, live + 1);
    EXPECT_EQ(resources.get<Material>("a.mat"), first);
    EXPECT_EQ(first->r, 1.0f);
    resources.get<Material>("b.mat");
    EXPECT_THROW(resources.get<Material>("c.mat"), Orv::key_error);

    // An item whose body fails is not added.
    EXPECT_EQ(error_text([&] {
                  // The body fails, so the new mesh is deleted and never added.
                  loader.load_statement(statement("mesh", {arg("n")}, 5, {statement("vertices", {arg("x")}, 6)}));
              }),
              "src:6: Orv::DataFile::invalid_signature (vertices s)");
    EXPECT_EQ(Tracked::live, live + 1);
    EXPECT_THROW(resources.get<Mesh>("n"), Orv::key_error);
}

TEST_F(Collections, LaterTypesOfAKeywordWinInCollectionFiles)
{
    Collection collection;
    collection.add_type<Mesh>().set_keyword("thing");
    collection.add_type<Material>().set_keyword("thing");
    Collection::Loader loader(collection);
    // Both types share a keyword, and the later registration decides which class is made.
    loader.load_statement(statement("thing", {arg("t")}));
    EXPECT_NE(collection.get<Material>("t"), nullptr);
}

// Data files in memory, by name; counts the loads it is asked for a name it
// holds.
class MapSource: public CollectionSource {
public:
    MapSource(std::initializer_list<std::pair<const std::string, std::string>> files): files(files) {}

    // The type is ignored: any held name is loadable.
    bool is_loadable(const CollectionItemTypeBase &, const std::string &name) const override
    {
        return files.count(name) > 0;
    }

    std::list<std::string> get_names(const CollectionItemTypeBase &type) const override
    {
        std::list<std::string> names;
        for (const auto &file: files)
            if (type.match_name(file.first))
                names.push_back(file.first);
        return names;
    }

    // Counts only loads of a name it holds. The parser is named after the file, so errors carry
    // that name.
    void load(Collection &collection, const CollectionItemTypeBase &type, const std::string &name) override
    {
        auto it = files.find(name);
        if (it == files.end())
            return;
        ++loads;
        Source source(it->second);
        Parser parser(source.stream, name);
        type.load_item(collection, parser, name);
    }

    // The caller owns the returned stream, as the unique_ptr in
    // RawDataComesFromTheFirstSourceThatHoldsIt shows.
    Orv::IO::Seekable *open(const std::string &name) override
    {
        auto it = files.find(name);
        if (it == files.end())
            return nullptr;
        return new Orv::IO::Memory(it->second.data(), static_cast<unsigned>(it->second.size()));
    }

    std::map<std::string, std::string> files;
    int loads = 0;
};

TEST_F(Collections, SourcesLoadANameOnce)
{
    MapSource first({{"a.mat", "color 1 0 0;"}, {"wall.tex2d", "width 8;"}});
    MapSource second({{"a.mat", "color 0 1 0;"}, {"b.mat", "color 0 0 1; texture \"wall.tex2d\";"}});
    Resources resources;
    resources.add_source(first);
    resources.add_source(second);

    // The first source holding a.mat serves it, and the second is not asked.
    Material *a = resources.get<Material>("a.mat");
    EXPECT_EQ(a->r, 1.0f);
    EXPECT_EQ(resources.get<Material>("a.mat"), a);
    EXPECT_EQ(first.loads, 1);
    EXPECT_EQ(second.loads, 0);

    // The creator declines, the sources load; items named in data are made
    // on the way.
    Material *b = resources.get<Material>("b.mat");
    EXPECT_EQ(b->b, 1.0f);
    ASSERT_NE(b->texture, nullptr);
    EXPECT_EQ(b->texture->width, 8);
    EXPECT_EQ(b->texture, resources.get<Texture>("wall.tex2d"));
    EXPECT_EQ(resources.created, 1);
    EXPECT_EQ(first.loads, 2);
    EXPECT_EQ(second.loads, 1);

    // Another type: no source is asked.
    EXPECT_THROW(resources.get<Mesh>("a.mat"), Orv::type_mismatch);
    EXPECT_EQ(error_text([&] { resources.get<Mesh>("none.mesh"); }), "\"none.mesh\"");
    EXPECT_EQ(first.loads + second.loads, 3);
}

TEST_F(Collections, AFailedItemIsRetried)
{
    // a.mat fails on its second line, and b.mat names a texture that no creator or source
    // provides.
    MapSource source({{"a.mat", "color 1 0 0;\ncolor 1 0;"}, {"b.mat", "texture \"none.png.x\";"}});
    Resources resources;
    resources.add_source(source);
    const int live = Tracked::live;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // Each attempt reloads from the source, leaves no item behind and leaks nothing.
        EXPECT_EQ(error_text([&] { resources.get<Material>("a.mat"); }),
                  "a.mat:2: Orv::DataFile::invalid_signature (color ii)");
        EXPECT_EQ(source.loads, attempt);
        EXPECT_EQ(Tracked::live, live);
    }
    // A failure is not remembered, so fixing the text makes the next request succeed.
    source.files["a.mat"] = "color 0.5 0 0;";
    EXPECT_EQ(resources.get<Material>("a.mat")->r, 0.5f);
    EXPECT_EQ(error_text([&] { resources.get<Material>("b.mat"); }), "b.mat:1: Orv::key_error (\"none.png.x\")");
}

TEST_F(Collections, LoadingANameInUseDeletesTheNewItemOnce)
{
    Resources resources;
    auto *first = new Material;
    resources.add("a.mat", first);
    const int live = Tracked::live;
    Source source("color 0 1 0;");
    Parser parser(source.stream, "a.mat");
    // The new item is parsed and then deleted because the name is taken. The first item keeps g at
    // 0.
    EXPECT_EQ(error_text([&] { resources.require_type<Material>().load_item(resources, parser, "a.mat"); }),
              "\"a.mat\"");
    EXPECT_EQ(Tracked::live, live);
    EXPECT_EQ(resources.get<Material>("a.mat"), first);
    EXPECT_EQ(first->g, 0.0f);
}

TEST_F(Collections, CollectionFilesInEachForm)
{
    // Items are added as each statement ends: the cube comes before the
    // material that names it.
    const std::string text = R"(texture_cube "sky.texture_cube" { size 16; };
material "a.mat" {
    color 1 0 0;
    texture "sky.texture_cube";
};
mesh "m.mesh" {};
)";
    BinaryWriter writer;
    writer.write(statement("texture_cube", {arg("sky.texture_cube")}, 0, {statement("size", {arg(16)})}));
    writer.write(statement("material", {arg("a.mat")}, 0,
                           {statement("color", {arg(1.0), arg(0.0), arg(0.0)}),
                            statement("texture", {arg("sky.texture_cube")})}));
    writer.write(statement("mesh", {arg("m.mesh")}));
    // The text and binary forms must load into the same items.
    for (const std::string &data: {text, writer.bytes}) {
        Resources resources;
        Source source(data);
        Parser parser(source.stream, "x.ovc");
        Collection::Loader loader(resources);
        loader.load(parser);
        const Material *material = resources.get<Material>("a.mat");
        EXPECT_EQ(material->r, 1.0f);
        EXPECT_EQ(material->texture, resources.get<Texture>("sky.texture_cube"));
        EXPECT_EQ(material->texture->width, 16);
        // An empty body leaves the mesh at its default vertex count of 0.
        EXPECT_EQ(resources.get<Mesh>("m.mesh")->vertices, 0);
    }
}

TEST_F(Collections, ACollectionFileThatNamesAnItemTwiceStopsThere)
{
    const std::string text = "material \"a.mat\" { color 1 0 0; };\n"
                             "mesh \"m.mesh\" {};\n"
                             "\n"
                             "material \"a.mat\" {\n"
                             "    color 0 1 0;\n"
                             "};\n"
                             "mesh \"n.mesh\" {};\n";
    Resources resources;
    Source source(text);
    Parser parser(source.stream, "x.ovc");
    Collection::Loader loader(resources);
    const int live = Tracked::live;
    EXPECT_EQ(error_text([&] { loader.load(parser); }), "x.ovc:4: Orv::key_error (\"a.mat\")");
    EXPECT_EQ(Tracked::live, live + 2);
    EXPECT_EQ(resources.get<Material>("a.mat")->r, 1.0f);
    EXPECT_NE(resources.get<Mesh>("m.mesh"), nullptr);
    EXPECT_THROW(resources.get<Mesh>("n.mesh"), Orv::key_error);
}

TEST_F(Collections, RawDataComesFromTheFirstSourceThatHoldsIt)
{
    MapSource first({{"a.png", "first"}});
    MapSource second({{"a.png", "second"}, {"b.bin", "raw"}});
    Resources resources;
    // With no sources, no raw stream is found.
    EXPECT_EQ(resources.open_raw("a.png"), nullptr);
    resources.add_source(first);
    resources.add_source(second);
    // a.png comes from the first source, and b.bin only from the second.
    for (auto [name, data]: {std::pair{"a.png", "first"}, {"b.bin", "raw"}}) {
        std::unique_ptr<Orv::IO::Seekable> stream(resources.open_raw(name));
        ASSERT_NE(stream, nullptr);
        std::string read;
        stream->getline(read);
        EXPECT_EQ(read, data);
    }
    EXPECT_EQ(resources.open_raw("c"), nullptr);
}

TEST_F(Collections, StatusListsAndTheFallback)
{
    MapSource own_files({{"b.mat", "color 0 0 1;"}, {"c.mat", ""}, {"m.mesh", ""}});
    MapSource fallback_files({{"f.mat", "color 0 1 0;"}, {"b.mat", ""}});
    Resources resources, fallback;
    resources.add_source(own_files);
    fallback.add_source(fallback_files);
    resources.add("a.mat", new Material);
    const CollectionItemTypeBase &material = resources.require_type<Material>();

    struct Case {
        const char *name;
        int status;
    };
    // Status 1 means stored and 2 means a source holds the name. m.mesh counts as 2 because
    // MapSource ignores the type. Status 0 means neither.
    const Case without_fallback[] = {{"a.mat", 1}, {"b.mat", 2}, {"m.mesh", 2}, {"f.mat", 0}, {"x", 0}};
    for (const Case &c: without_fallback)
        EXPECT_EQ(resources.get_status(c.name, material), c.status) << c.name;
    EXPECT_EQ(resources.get_status("a.mat", resources.require_type<Mesh>()), 0);
    EXPECT_THROW(resources.get<Material>("f.mat"), Orv::key_error);

    // With the fallback set, f.mat is found through it. The item is stored in the fallback and
    // returned as the same pointer, and its status then becomes 1.
    resources.set_fallback(&fallback);
    EXPECT_EQ(resources.get_status("f.mat", material), 2);
    Material *f = resources.get<Material>("f.mat");
    EXPECT_EQ(f->g, 1.0f);
    EXPECT_EQ(fallback.get<Material>("f.mat"), f);
    EXPECT_EQ(resources.get_status("f.mat", material), 1);
    EXPECT_EQ(fallback_files.loads, 1);

    std::list<std::string> names;
    // Only names in this collection's own sources that match the Material suffix are listed, so
    // m.mesh and the fallback's f.mat are left out.
    resources.collect_source_names(names, material);
    EXPECT_EQ(names, (std::list<std::string>{"b.mat", "c.mat"}));

    // Loads b.mat and c.mat. a.mat was added directly and is in no source.
    resources.load_all(material);
    EXPECT_EQ(own_files.loads, 2);
    std::list<const Variant *> values;
    names.clear();
    // Stored items are listed in name order, and f.mat, held by the fallback, is not among them.
    resources.collect_items(&values, &names, material, false);
    EXPECT_EQ(names, (std::list<std::string>{"a.mat", "b.mat", "c.mat"}));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(resources.extract<Material>(*values.back()), resources.get<Material>("c.mat"));

    // collect_items appends to the list. With the last argument true, m.mesh appears even though
    // nothing loaded it before.
    names = {"first"};
    resources.collect_items(nullptr, &names, resources.require_type<Mesh>(), true);
    EXPECT_EQ(names, (std::list<std::string>{"first", "m.mesh"}));
}

// An item whose loader wants the collection subclass above.
struct Note: Tracked {
    int created_then = -1;
    class Loader;
};

// This loader needs the Resources subclass, not just any Collection.
class Note::Loader: public CollectionObjectLoader<Note, Resources> {
public:
    Loader(Note &note, Resources &resources): CollectionObjectLoader(note, resources)
    {
        add("look", &Loader::look);
    }

private:
    // Records how many times the texture creator had run when the statement was loaded.
    void look() { get_object().created_then = get_collection().created; }
};

TEST_F(Collections, ItemLoadersGetTheCollectionClassTheyWant)
{
    // Material's and Note's loaders take a collection, but Mesh's does not.
    static_assert(loader_takes_collection<Note> && loader_takes_collection<Material>);
    static_assert(!loader_takes_collection<Mesh>);
    const Statement input = statement("note", {arg("n")}, 1, {statement("look")});

    Resources resources;
    resources.add_type<Note>().set_keyword("note");
    Collection::Loader(resources).load_statement(input);
    // The creator never ran, so the value recorded is 0.
    EXPECT_EQ(resources.get<Note>("n")->created_then, 0);

    Collection plain;
    plain.add_type<Note>().set_keyword("note");
    // A plain Collection cannot be handed to a loader that needs Resources, so the load fails with
    // bad_cast at the statement's location.
    EXPECT_EQ(error_text([&] { Collection::Loader(plain).load_statement(input); }),
              "src:1: std::bad_cast (std::bad_cast)");
}

} // namespace
