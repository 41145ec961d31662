/*
 * Tests DirectorySource, which lists each directory once as it is added. It serves the files found
 * by their exact names, through open and lookup_file, or as items of a Resources collection the
 * source is added to. The fixture builds two directories holding materials, a mesh, a file named
 * only ".mat", a directory named like a material, and a material whose second line is wrong. The
 * tests cover listings, the choice between directories, names no path can hold, located errors,
 * and directories that cannot be listed.
 */
#include "datafile/directory_source.h"

#include "core/exceptions.h"
#include "datafile/collection_item_type.h"
#include "datafile/data_errors.h"
#include "io/file.h"

#include "../io/test_streams.h"
#include "parse_helpers.h"
#include "source_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <string>

namespace {

using namespace Orv::DataFile;
using DataFileTest::error_text;
using DataFileTest::Material;
using DataFileTest::read_and_free;
using DataFileTest::Resources;
using Orv::FS::Path;

class DirectorySources: public DataFileTest::ItemsBalance {
protected:
    void SetUp() override
    {
        ItemsBalance::SetUp();
        for (const char *sub: {"one", "two", "one/sub.mat"})
            std::filesystem::create_directory(dir / sub);
        OrvTest::spit(dir / "one/a.mat", "color 1 0 0;");
        OrvTest::spit(dir / "one/b.mat", "color 0 0 1;");
        OrvTest::spit(dir / "one/.mat", "color 0 0 1;");
        OrvTest::spit(dir / "one/x.mesh", "vertices 5;");
        OrvTest::spit(dir / "two/a.mat", "color 0 1 0;");
        OrvTest::spit(dir / "two/bad.mat", "color 1 0 0;\ncolor 1;");
    }

    // The path of a file of the test directory, as the source keeps it.
    Path path(const std::string &name) const { return Path(dir.path()) / Path(name); }

    OrvTest::TempDir dir;
};

TEST_F(DirectorySources, ServeFilesByTheirExactNames)
{
    DirectorySource source;
    source.add_directory(path("one"), true);
    Resources resources;
    resources.add_source(source);

    // The listing for materials holds the directory sub.mat but not .mat, while is_loadable below
    // goes by the name alone, whatever the type.
    EXPECT_EQ(source.get_names(resources.material_type()), (std::list<std::string>{"a.mat", "b.mat", "sub.mat"}));
    EXPECT_EQ(source.get_names(resources.mesh_type()), std::list<std::string>{"x.mesh"});
    EXPECT_TRUE(source.is_loadable(resources.mesh_type(), "a.mat"));
    EXPECT_TRUE(source.is_loadable(resources.material_type(), ".mat"));
    // Lookups match names exactly: case counts, and a path through the directory does not match.
    for (const char *name: {"A.mat", "one/a.mat", "none.mat"}) {
        EXPECT_FALSE(source.is_loadable(resources.material_type(), name)) << name;
        EXPECT_EQ(source.open(name), nullptr) << name;
    }

    EXPECT_EQ(resources.get<Material>("a.mat")->r, 1.0f);
    EXPECT_EQ(resources.get<Material>(".mat")->b, 1.0f);
    EXPECT_EQ(read_and_free(source.open("b.mat")), "color 0 0 1;");
    EXPECT_THROW(resources.get<Material>("A.mat"), Orv::key_error);
}

// A name no directory holds: the error names the directories looked in,
// each once, and is still the lookup's key_error.
TEST_F(DirectorySources, AMissingItemNamesTheDirectories)
{
    std::filesystem::create_directory(dir / "empty");
    DirectorySource source;
    source.add_directory(path("empty"), true);
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(error_text([&] { resources.get<Material>("a.mat"); }),
              path("empty").str() + ": no item \"a.mat\"");
    source.add_directory(path("one"), true);
    source.add_directory(path("empty"), true);
    // empty, added twice, is named once.
    EXPECT_EQ(error_text([&] { resources.get<Material>("c.mat"); }),
              path("empty").str() + ", " + path("one").str() + ": no item \"c.mat\"");
    EXPECT_THROW(resources.get<Material>("c.mat"), Orv::key_error);
    EXPECT_EQ(resources.get<Material>("a.mat")->r, 1.0f);
}

TEST_F(DirectorySources, ReplaceChoosesBetweenDirectories)
{
    for (bool replace: {true, false}) {
        DirectorySource source;
        source.add_directory(path("one"), true);
        source.add_directory(path("two"), replace);
        Path found("kept");
        // With replace, the later directory's a.mat wins; without it, the first one found stays.
        ASSERT_TRUE(source.lookup_file("a.mat", found));
        EXPECT_EQ(found.str(), (replace ? path("two/a.mat") : path("one/a.mat")).str());
        // A failed lookup leaves found as it was.
        EXPECT_FALSE(source.lookup_file("none.mat", found));
        EXPECT_EQ(found.str(), (replace ? path("two/a.mat") : path("one/a.mat")).str());
        // Names held by only one directory are found either way.
        EXPECT_TRUE(source.lookup_file("b.mat", found));
        EXPECT_TRUE(source.lookup_file("bad.mat", found));
    }
}

TEST_F(DirectorySources, NamesThatAPathCannotHoldAreLeftOut)
{
    OrvTest::spit(dir / "one/x\\..\\..\\two\\a.mat", "color 0 0 0;");
    OrvTest::spit(dir / "one/C:", "");
    DirectorySource source;
    source.add_directory(path("one"), true);
    Path found;
    // Names with backslashes or a drive-like colon are not served, even though the files exist.
    EXPECT_FALSE(source.lookup_file("x\\..\\..\\two\\a.mat", found));
    EXPECT_FALSE(source.lookup_file("C:", found));
    EXPECT_TRUE(source.lookup_file("a.mat", found));
}

TEST_F(DirectorySources, ErrorsNameTheFullPath)
{
    DirectorySource source;
    source.add_directory(path("two"), true);
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(error_text([&] { resources.get<Material>("bad.mat"); }),
              path("two/bad.mat").str() + ":2: Orv::DataFile::invalid_signature (color i)");

    // The listing is taken once: later files are not seen, vanished ones
    // fail in the file layer.
    OrvTest::spit(dir / "two/new.mat", "");
    std::filesystem::remove(dir / "two/a.mat");
    EXPECT_EQ(source.open("new.mat"), nullptr);
    // The error text is just the full path.
    EXPECT_EQ(error_text([&] { resources.get<Material>("a.mat"); }), path("two/a.mat").str());
    EXPECT_THROW(source.open("a.mat"), Orv::IO::file_not_found);
}

TEST_F(DirectorySources, ADirectoryThatCannotBeListed)
{
    DirectorySource source;
    // A missing directory fails with a message starting "opendir: " and a plain file with
    // system_error; neither leaves a name behind.
    EXPECT_EQ(error_text([&] { source.add_directory(path("none"), true); }).rfind("opendir: ", 0), 0u);
    EXPECT_THROW(source.add_directory(path("one/a.mat"), true), Orv::system_error);
    EXPECT_TRUE(source.get_names(Resources().material_type()).empty());
}

} // namespace
