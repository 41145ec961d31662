/*
 * Tests BuiltinSource, which holds named in-memory objects. The collection parses them as items,
 * and open() hands them out as raw read streams. The tests check that a later object replaces an
 * earlier one of the same name, that names match exactly, that get_names filters by the item
 * type's suffix, and that parse errors carry the object's name. The ItemsBalance fixture checks
 * that items are neither leaked nor freed twice.
 */
#include "datafile/builtin_source.h"

#include "datafile/collection_item_type.h"
#include "datafile/data_errors.h"

#include "parse_helpers.h"
#include "source_helpers.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

namespace {

using namespace Orv::DataFile;
using DataFileTest::error_text;
using DataFileTest::Material;
using DataFileTest::Mesh;
using DataFileTest::read_all;
using DataFileTest::read_and_free;
using DataFileTest::Resources;

using BuiltinSources = DataFileTest::ItemsBalance;

TEST_F(BuiltinSources, ServeItemsAndStreams)
{
    static const char red[] = "color 1 0 0;";
    static const char blue[] = "color 0 0 1;";
    // There is a NUL at index 11 and an 'x' after it. The mesh gets only the first 11 bytes, while
    // "raw" gets all 13, which shows that lengths are honoured past a NUL.
    static const char bytes[] = {'v', 'e', 'r', 't', 'i', 'c', 'e', 's', ' ', '4', ';', '\0', 'x'};
    BuiltinSource source;
    source.add_object("a.mat", red);
    source.add_object("b.mat", red);
    source.add_object("b.mat", blue);
    source.add_object("m.mesh", bytes, 11);
    source.add_object("raw", bytes, sizeof bytes);
    // An empty text still counts as an object of that name.
    source.add_object("empty.mat", "");
    // ".mat" loads by its exact name, yet get_names below leaves it out, because a bare suffix
    // does not match the Material type.
    source.add_object(".mat", red);

    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(resources.get<Material>("a.mat")->r, 1.0f);
    // The second object of a name wins.
    EXPECT_EQ(resources.get<Material>("b.mat")->b, 1.0f);
    EXPECT_EQ(resources.get<Material>("b.mat")->r, 0.0f);
    EXPECT_EQ(resources.get<Mesh>("m.mesh")->vertices, 4);
    // No statements: an item all the same.
    const Material *empty = resources.get<Material>("empty.mat");
    EXPECT_EQ(empty->r + empty->g + empty->b, 0.0f);
    // The ".mat" object is still served as an item when it is asked for by name.
    EXPECT_EQ(resources.get<Material>(".mat")->r, 1.0f);

    // The type is not asked; names are exact.
    EXPECT_TRUE(source.is_loadable(resources.mesh_type(), "a.mat"));
    EXPECT_FALSE(source.is_loadable(resources.material_type(), "A.mat"));
    EXPECT_EQ(source.get_names(resources.material_type()),
              (std::list<std::string>{"a.mat", "b.mat", "empty.mat"}));
    EXPECT_EQ(source.get_names(resources.mesh_type()), std::list<std::string>{"m.mesh"});

    // The caller owns the returned stream.
    std::unique_ptr<Orv::IO::Seekable> stream(source.open("raw"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->get_mode(), Orv::IO::M_READ);
    EXPECT_EQ(read_all(*stream), std::string(bytes, sizeof bytes));
    EXPECT_EQ(read_and_free(source.open("empty.mat")), "");
    // Unknown names and names that differ only in case both give no stream.
    EXPECT_EQ(source.open("none"), nullptr);
    EXPECT_EQ(source.open("A.mat"), nullptr);
}

TEST_F(BuiltinSources, AnUnknownNameLoadsNothing)
{
    BuiltinSource source;
    Resources resources;
    // Loading an unknown name adds no item, so the later lookup fails with the quoted name.
    source.load(resources, resources.material_type(), "none.mat");
    resources.add_source(source);
    EXPECT_EQ(error_text([&] { resources.get<Material>("none.mat"); }), "\"none.mat\"");
}

TEST_F(BuiltinSources, ErrorsNameTheObject)
{
    BuiltinSource source;
    source.add_object("bad.mat", "color 1 0 0;\n\ncolor 1;");
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(error_text([&] { resources.get<Material>("bad.mat"); }),
              "bad.mat:3: Orv::DataFile::invalid_signature (color i)");
    EXPECT_THROW(resources.get<Material>("bad.mat"), data_error);
}

} // namespace
