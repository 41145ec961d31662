/*
 * Tests the pack writer and the mkpack program. pack_index must place the base offset exactly on
 * the first member byte, write_pack must escape names, and collection_items must list the named
 * items of a collection file with errors carrying file and line. The program itself is run through
 * the shell: a successful run must yield a pack whose members and items PackSource and Resources
 * can serve, and each failure must exit with 1, print a single message and leave no pack behind.
 */
#include "mkpack/pack_writer.h"

#include "datafile/collection_item_type.h"
#include "datafile/pack_source.h"

#include "../../io/test_streams.h"
#include "../source_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

using namespace Orv::DataFile;
using DataFileTest::Material;
using DataFileTest::Mesh;
using DataFileTest::read_and_free;
using DataFileTest::Resources;
using Items = std::vector<std::pair<std::string, std::string>>;

// Member bytes follow the index directly with no padding. If the written base offset missed the
// first member byte by even one, "first" and "second" would read shifted.
TEST(PackWriter, TheBaseOffsetSettlesOnTheFirstMemberByte)
{
    // Index lengths across the steps from two to four digits.
    for (std::size_t length = 1; length <= 1100; ++length) {
        const std::vector<MkPack::Member> members = {
            {std::string(length, 'n'), "first", {}},
            {"b.mat", "second", {}},
        };
        const std::string index = MkPack::pack_index(members);
        OrvTest::StringFile pack(index + "firstsecond", Orv::IO::M_READ);
        PackSource source;
        source.add_pack_io(&pack, "p.ovp");
        ASSERT_EQ(read_and_free(source.open(members[0].name)), "first") << length;
        ASSERT_EQ(read_and_free(source.open("b.mat")), "second") << length;
    }
}

TEST(PackWriter, NamesAreWrittenEscaped)
{
    // The name holds quotes, a backslash, UTF-8 bytes and a tab, and the item name holds a quote.
    // All of them must survive the index's quoting and read back unchanged.
    const std::string name = "a \"q\" \\ \xc3\xa9\t.mat";
    OrvTest::StringFile pack;
    MkPack::write_pack(pack, {{name, "color 1 0 0;", {}}, {"c.ovc", "", {{"x\"y", "material"}}}});
    // Writing leaves the stream at its end, and the index is read from the current position, so
    // the stream is rewound first.
    pack.seek(0, Orv::IO::S_SET);
    PackSource source;
    source.add_pack_io(&pack, "p.ovp");
    Resources resources;
    EXPECT_EQ(read_and_free(source.open(name)), "color 1 0 0;");
    EXPECT_TRUE(source.is_loadable(resources.material_type(), "x\"y"));
}

TEST(PackWriter, CollectionFilesListTheirItems)
{
    struct Case {
        const char *text;
        Items items;
        const char *error;
    };
    // In these cases __src statements are skipped and arguments after an item's name are ignored.
    // A missing or non-string name fails with file and line, and a syntax error is wrapped with
    // file and line too.
    const Case cases[] = {
        {"material \"a.mat\" { color 1 0 0; };\nmesh \"m\";", {{"a.mat", "material"}, {"m", "mesh"}}, ""},
        {"", {}, ""},
        {"__src \"inner\";\nmesh \"m\" 3;", {{"m", "mesh"}}, ""},
        {"mesh \"m\";\nmesh;", {}, "c.ovc:2: an item needs its name"},
        {"mesh 3;", {}, "c.ovc:1: an item needs its name"},
        {"mesh \"m\";\nmesh \"n\" ;;", {}, "c.ovc:2: Orv::DataFile::syntax_error (at ';')"},
    };
    for (const Case &c: cases) {
        Items items;
        std::string error;
        try {
            items = MkPack::collection_items(c.text, "c.ovc");
        } catch (const std::exception &e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(items, c.items) << c.text;
    }
}

// Runs the program; its exit code, and its error output in err.
int mkpack(const std::vector<std::string> &args, std::string &err, const OrvTest::TempDir &dir)
{
    // Each argument goes inside single quotes for the shell, and stderr is redirected to a file in
    // the temporary directory. The function returns -1 if the program did not exit normally.
    std::string command = "'" ORV_MKPACK "'";
    for (const std::string &arg: args)
        command += " '" + arg + "'";
    command += " 2>'" + (dir / "err") + "'";
    const int status = std::system(command.c_str());
    err = OrvTest::slurp(dir / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Mkpack, WritesAPackThatServesItsMembers)
{
    OrvTest::TempDir dir;
    std::filesystem::create_directory(dir / "data");
    OrvTest::spit(dir / "data/brick.mat", "color 1 0 0;\n");
    OrvTest::spit(dir / "data/set.ovc", "material \"a.mat\" { color 0 1 0; };\nmesh \"tri\" { vertices 3; };\n");
    OrvTest::spit(dir / "data/raw.bin", std::string("\0\1\2", 3));
    std::string err;
    // A bare path becomes a member named by its base name, while "other.mat=" stores the same file
    // under a second name. raw.bin is packed byte for byte.
    ASSERT_EQ(mkpack({dir / "p.ovp", dir / "data/brick.mat", dir / "data/set.ovc", "other.mat=" + dir / "data/brick.mat",
                      dir / "data/raw.bin"},
                     err, dir),
              0)
        << err;
    EXPECT_EQ(err, "");

    PackSource source;
    source.add_pack_file(dir / "p.ovp");
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(resources.get<Material>("brick.mat")->r, 1.0f);
    EXPECT_EQ(resources.get<Material>("other.mat")->r, 1.0f);
    EXPECT_EQ(resources.get<Mesh>("tri")->vertices, 3);
    EXPECT_EQ(resources.get<Material>("a.mat")->g, 1.0f);
    EXPECT_EQ(read_and_free(source.open("raw.bin")), std::string("\0\1\2", 3));
    EXPECT_EQ(source.get_names(resources.material_type()),
              (std::list<std::string>{"a.mat", "brick.mat", "other.mat"}));
}

TEST(Mkpack, FailsWithoutWritingAPack)
{
    OrvTest::TempDir dir;
    OrvTest::spit(dir / "a.mat", "color 1 0 0;");
    OrvTest::spit(dir / "bad.ovc", "mesh;");
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The duplicate case shows that an explicit name is compared as given: "x/a.mat" does not
    // clash, but a second "a.mat" does.
    const Case cases[] = {
        {{dir / "p.ovp"}, "usage: mkpack PACK [NAME=]FILE...\n"},
        {{dir / "p.ovp", dir / "a.mat", dir / "none.mat"}, "mkpack: " + dir / "none.mat" + ": no such file\n"},
        {{dir / "p.ovp", dir / "a.mat", "x/a.mat=" + dir / "a.mat", "a.mat=" + dir / "a.mat"},
         "mkpack: a.mat: the pack holds a member of that name already\n"},
        {{dir / "p.ovp", "=" + dir / "a.mat"}, "mkpack: =" + dir / "a.mat" + ": a member needs a name\n"},
        {{dir / "p.ovp", dir / "bad.ovc"}, "mkpack: " + dir / "bad.ovc" + ":1: an item needs its name\n"},
    };
    for (const Case &c: cases) {
        std::string err;
        EXPECT_EQ(mkpack(c.args, err, dir), 1) << c.err;
        EXPECT_EQ(err, c.err);
        EXPECT_FALSE(std::filesystem::exists(dir / "p.ovp")) << c.err;
    }
}

} // namespace
