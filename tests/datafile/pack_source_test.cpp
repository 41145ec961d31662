/*
 * Tests PackSource: reading a pack's index in text or binary form, registering members and the
 * items of collection files, serving member slices as separate streams, and reporting errors with
 * pack and member names. Most cases run twice through the PackSources fixture, once with packs
 * added as files in a temporary directory and once as in-memory streams. shown gives the pack's
 * name as either path would print it. pack_bytes lays out hand-written packs, and sample_pack is
 * the shared fixture pack.
 */
#include "datafile/pack_source.h"

#include "datafile/collection_item_type.h"
#include "datafile/data_errors.h"
#include "io/file.h"
#include "strings/bad_regex.h"

#include "../io/test_streams.h"
#include "binary_writer.h"
#include "parse_helpers.h"
#include "statements.h"
#include "source_helpers.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orv::DataFile;
using DataFileTest::arg;
using DataFileTest::BinaryWriter;
using DataFileTest::error_text;
using DataFileTest::Material;
using DataFileTest::Mesh;
using DataFileTest::read_all;
using DataFileTest::read_and_free;
using DataFileTest::Resources;
using DataFileTest::statement;
using OrvTest::StringFile;

// A pack written by hand: the index, padding that the reader skips up to
// base_offset, then the member bytes.
std::string pack_bytes(const std::string &index, std::size_t base_offset, const std::string &data)
{
    // If the index were longer than base_offset, the size_t subtraction below would wrap, so the
    // mismatch is rejected outright.
    if (index.size() > base_offset)
        throw std::logic_error("index longer than its base_offset");
    return index + std::string(base_offset - index.size(), '#') + data;
}

const std::string brick = "color 1 0 0;";
const std::string mesh = "vertices 7;";
const std::string set = "material \"a.mat\" { color 0 1 0; };\nmesh \"tri\" { vertices 3; };\n";

// Plain members, a collection file, an empty member and one that shares
// the bytes of another.
std::string sample_pack()
{
    // Slices count from base_offset 256. brick.mat covers 0 to 12, its 12 bytes; m.mesh covers 12
    // to 23, and set.ovc starts at 23. logo.png reuses offset 0 for 5 bytes, so it reads "color".
    // empty.mat has no slice, and __end closes the index before the padding.
    const std::string index = "base_offset 256;\n"
                              "file \"brick.mat\" { slice 0 12; };\n"
                              "file \"m.mesh\" { slice 12 11; };\n"
                              "file \"set.ovc\" {\n"
                              "\tslice 23 " + std::to_string(set.size()) + ";\n"
                              "\tobject \"a.mat\" \"material\";\n"
                              "\tobject \"tri\" \"mesh\";\n"
                              "};\n"
                              "file \"empty.mat\";\n"
                              "file \"logo.png\" { slice 0 5; };\n"
                              "__end;\n";
    return pack_bytes(index, 256, brick + mesh + set);
}

std::list<std::string> file_names(const PackSource &source)
{
    std::list<std::string> names;
    for (const PackSource::FileInfo &info: source.list_files())
        names.push_back(info.name + ":" + std::to_string(info.length));
    return names;
}

// Each case runs with packs added by file name and as streams.
class PackSources: public DataFileTest::ItemsBalance, public ::testing::WithParamInterface<bool> {
protected:
    bool by_file() const { return GetParam(); }

    // Adds the bytes as a pack of the name.
    void add(PackSource &source, const std::string &name, const std::string &bytes,
             const std::string &pattern = std::string())
    {
        // On the stream path the fixture owns each StringFile, so the stream lives as long as the
        // test while the source reads through the pointer it was given.
        if (by_file()) {
            OrvTest::spit(dir / name, bytes);
            source.add_pack_file(dir / name, pattern);
        } else {
            streams.push_back(std::make_unique<StringFile>(bytes, Orv::IO::M_READ));
            source.add_pack_io(streams.back().get(), name, pattern);
        }
    }

    // The name of the pack in messages.
    std::string shown(const std::string &name) const { return by_file() ? dir / name : name; }

    OrvTest::TempDir dir;
    std::vector<std::unique_ptr<StringFile>> streams;
};

// Instances are labelled "file" and "stream" by the parameter.
INSTANTIATE_TEST_SUITE_P(AddedBy, PackSources, ::testing::Values(true, false),
                         [](const auto &info) { return info.param ? "file" : "stream"; });

TEST_P(PackSources, ServeMembersAndTheirItems)
{
    PackSource source;
    add(source, "p.ovp", sample_pack());
    Resources resources;
    resources.add_source(source);

    EXPECT_EQ(file_names(source), (std::list<std::string>{"brick.mat:12", "empty.mat:0", "logo.png:5", "m.mesh:11",
                                                          "set.ovc:" + std::to_string(set.size())}));
    // A keyword selects; without one the suffix does.
    EXPECT_EQ(source.get_names(resources.material_type()),
              (std::list<std::string>{"a.mat", "brick.mat", "empty.mat"}));
    EXPECT_EQ(source.get_names(resources.mesh_type()), (std::list<std::string>{"m.mesh", "tri"}));
    struct Case {
        const char *name;
        bool material, mesh;
    };
    // is_loadable answers true for any plain member whatever its suffix (logo.png, or brick.mat as
    // a mesh). It answers false for the collection file set.ovc itself and for a name differing
    // only in case.
    const Case cases[] = {
        {"a.mat", true, false}, {"tri", false, true},      {"brick.mat", true, true},
        {"logo.png", true, true}, {"set.ovc", false, false}, {"Brick.mat", false, false},
    };
    for (const Case &c: cases) {
        EXPECT_EQ(source.is_loadable(resources.material_type(), c.name), c.material) << c.name;
        EXPECT_EQ(source.is_loadable(resources.mesh_type(), c.name), c.mesh) << c.name;
    }

    EXPECT_EQ(resources.get<Material>("brick.mat")->r, 1.0f);
    EXPECT_EQ(resources.get<Mesh>("m.mesh")->vertices, 7);
    EXPECT_EQ(resources.get<Material>("empty.mat")->r, 0.0f);

    // One item of a collection file brings all of them.
    EXPECT_EQ(resources.get<Mesh>("tri")->vertices, 3);
    EXPECT_EQ(resources.get_status("a.mat", resources.material_type()), 1);
    EXPECT_EQ(resources.get<Material>("a.mat")->g, 1.0f);

    // Members open by file name only; a member without a slice is empty.
    EXPECT_EQ(read_and_free(source.open("set.ovc")), set);
    EXPECT_EQ(read_and_free(source.open("logo.png")), "color");
    EXPECT_EQ(read_and_free(source.open("empty.mat")), "");
    EXPECT_EQ(source.open("a.mat"), nullptr);
    EXPECT_EQ(source.open("none"), nullptr);
    // Loading a name the pack lacks throws nothing here; the later lookup fails with key_error.
    source.load(resources, resources.material_type(), "none.mat");
    EXPECT_THROW(resources.get<Material>("none.mat"), Orv::key_error);
}

TEST_P(PackSources, ErrorsInsideAMemberNameIt)
{
    const std::string bad = "color 1 0 0;\n\ncolor \"red\";";
    const std::string index = "base_offset 128; file \"bad.mat\" { slice 0 " + std::to_string(bad.size()) + "; }; __end;";
    PackSource source;
    add(source, "p.ovp", pack_bytes(index, 128, bad));
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(error_text([&] { resources.get<Material>("bad.mat"); }),
              shown("p.ovp") + "/bad.mat:3: Orv::DataFile::invalid_signature (color s)");
}

// A name no pack holds: the error names every pack looked in, an empty one
// too, and is still the lookup's key_error.
TEST_P(PackSources, AMissingItemNamesThePacks)
{
    PackSource source;
    Resources resources;
    resources.add_source(source);
    // With no packs added, the error is just the quoted name. Once packs are added, it lists each
    // pack searched, an empty one included, joined by ", ", and escapes the tab in the name as \t.
    EXPECT_EQ(error_text([&] { resources.get<Material>("a.mat"); }), "\"a.mat\"");
    add(source, "empty.ovp", "");
    EXPECT_EQ(error_text([&] { resources.get<Material>("a.mat"); }), shown("empty.ovp") + ": no item \"a.mat\"");
    add(source, "p.ovp", sample_pack());
    EXPECT_EQ(error_text([&] { resources.get<Material>("pallimo\tfont"); }),
              shown("empty.ovp") + ", " + shown("p.ovp") + ": no item \"pallimo\\tfont\"");
    EXPECT_THROW(resources.get<Material>("none.mat"), Orv::key_error);
    EXPECT_EQ(resources.get<Material>("brick.mat")->r, 1.0f);
}

TEST_P(PackSources, TwoOpenMembersReadInTurns)
{
    // Both members are read alternately, 7 bytes at a time, from one underlying pack, so each
    // opened stream must keep its own position. Fifty turns ask for 350 bytes, more than the 300
    // each holds, so the final read_all calls find the end.
    const std::string first(300, 'a'), second(300, 'b');
    const std::string index = "base_offset 128; file \"a\" { slice 0 300; }; file \"b\" { slice 300 300; }; __end;";
    PackSource source;
    add(source, "p.ovp", pack_bytes(index, 128, first + second));
    std::unique_ptr<Orv::IO::Seekable> a(source.open("a")), b(source.open("b"));
    std::string read_a, read_b;
    char buffer[7];
    for (int turn = 0; turn < 50; ++turn) {
        read_a.append(buffer, a->read(buffer, sizeof buffer));
        read_b.append(buffer, b->read(buffer, sizeof buffer));
    }
    read_a += read_all(*a);
    read_b += read_all(*b);
    EXPECT_EQ(read_a, first);
    EXPECT_EQ(read_b, second);
}

TEST_P(PackSources, TheLaterPackServesAName)
{
    const std::string one = "color 1 0 0;", two = "color 0 0 1;";
    PackSource source;
    // Both of one.ovp's members point at "color 1 0 0;". two.ovp redefines x.mat as "color 0 0
    // 1;", which wins, while y.mat is still served by one.ovp.
    add(source, "one.ovp",
        pack_bytes("base_offset 128; file \"x.mat\" { slice 0 12; }; file \"y.mat\" { slice 0 12; }; __end;", 128, one));
    add(source, "two.ovp", pack_bytes("base_offset 128; file \"x.mat\" { slice 0 12; }; __end;", 128, two));
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(resources.get<Material>("x.mat")->b, 1.0f);
    EXPECT_EQ(resources.get<Material>("y.mat")->r, 1.0f);
    EXPECT_EQ(read_and_free(source.open("x.mat")), two);
}

TEST_P(PackSources, APackIndexIsReadOnce)
{
    PackSource source;
    // The pattern "\.mat$" limits the registered members to .mat names. Adding the same pack again
    // does not reread its index: the file is overwritten with garbage, or the spent stream is
    // passed under a new name. The second pattern adds the mesh and collection members, which
    // makes tri loadable as a mesh.
    add(source, "p.ovp", sample_pack(), "\\.mat$");
    EXPECT_EQ(file_names(source), (std::list<std::string>{"brick.mat:12", "empty.mat:0"}));
    // The same pack again: its index is not read, its own filter applies.
    if (by_file()) {
        OrvTest::spit(dir / "p.ovp", "not an index {");
        source.add_pack_file(dir / "p.ovp", "mesh|ovc");
    } else {
        // Read again, the stream would give nothing: it stands at its end.
        source.add_pack_io(streams.back().get(), "other.ovp", "mesh|ovc");
    }
    EXPECT_EQ(file_names(source), (std::list<std::string>{"brick.mat:12", "empty.mat:0", "m.mesh:11",
                                                          "set.ovc:" + std::to_string(set.size())}));
    EXPECT_TRUE(source.is_loadable(Resources().mesh_type(), "tri"));
}

TEST_P(PackSources, ABrokenIndexRegistersNothing)
{
    struct Case {
        const char *index;
        const char *error;
    };
    // Each broken index fails with the pack name and line, and leaves nothing registered. A syntax
    // error and an unparsable pattern do the same.
    const Case cases[] = {
        {"file \"a.mat\" { slice 0 1.5; };", ":1: Orv::DataFile::invalid_signature (slice if)"},
        {"file \"a.mat\";\nsize 3;", ":2: Orv::DataFile::unknown_keyword (size)"},
        {"base_offset \"x\";", ":1: Orv::DataFile::invalid_signature (base_offset s)"},
        {"file \"a.mat\" { object \"b\"; };", ":1: Orv::DataFile::invalid_signature (object s)"},
    };
    for (const Case &c: cases) {
        PackSource source;
        EXPECT_EQ(error_text([&] { add(source, "p.ovp", c.index); }), shown("p.ovp") + c.error) << c.index;
        EXPECT_TRUE(source.list_files().empty()) << c.index;
    }
    PackSource source;
    EXPECT_THROW(add(source, "p.ovp", "file \"a.mat\";\nfile {"), data_error);
    EXPECT_THROW(add(source, "p.ovp", "file \"a.mat\";", "(a"), Orv::bad_regex);
    EXPECT_TRUE(source.list_files().empty());
}

TEST_P(PackSources, APackWhoseIndexFailedIsReadAgain)
{
    // A pack whose index failed is not remembered, so adding it again reads the corrected index.
    PackSource source;
    EXPECT_THROW(add(source, "p.ovp", "file \"a.mat\" { slice 0 4; };\nbogus;"), data_error);
    add(source, "p.ovp", "file \"a.mat\" { slice 0 4; };\nfile \"b.mat\" { slice 4 4; };");
    EXPECT_EQ(file_names(source), (std::list<std::string>{"a.mat:4", "b.mat:4"}));
}

TEST_P(PackSources, AnIndexWithoutEndIsTheWholePack)
{
    // With no __end, the whole pack is index, and with no base_offset slices count from the pack's
    // first byte. So b.mat's three bytes are "fil", taken from the index text.
    PackSource source;
    add(source, "p.ovp", "file \"a.mat\";\n// last\nfile \"b.mat\" { slice 0 3; };");
    EXPECT_EQ(file_names(source), (std::list<std::string>{"a.mat:0", "b.mat:3"}));
    EXPECT_EQ(read_and_free(source.open("b.mat")), "fil");
}

TEST_P(PackSources, WindowsOutsideThePackAreRefused)
{
    // base_offset is the largest offset less 7.
    PackSource source;
    // Taking the largest 64-bit offset as 9223372036854775807, before starts one byte ahead of the
    // pack, negative has a negative length, and beyond and across reach one byte past the largest
    // offset. first starts at 0 and reads the pack's first four bytes, "base". Opening the refused
    // windows fails with "Slice", and loading one fails with invalid_argument.
    add(source, "p.ovp",
        "base_offset 9223372036854775800;\n"
        "file \"before.mat\" { slice -9223372036854775801 1; };\n"
        "file \"negative.mat\" { slice -9223372036854775800 -1; };\n"
        "file \"beyond.mat\" { slice 8 0; };\n"
        "file \"across.mat\" { slice 0 8; };\n"
        "file \"first.mat\" { slice -9223372036854775800 4; };");
    for (const char *name: {"before.mat", "negative.mat", "beyond.mat", "across.mat"})
        EXPECT_EQ(error_text([&] { delete source.open(name); }), "Slice") << name;
    EXPECT_EQ(read_and_free(source.open("first.mat")), "base");
    Resources resources;
    resources.add_source(source);
    EXPECT_THROW(resources.get<Material>("beyond.mat"), std::invalid_argument);
}

TEST_P(PackSources, MembersPastTheEndOfAPackCutShortAreRefused)
{
    // The pack ends right after brick.mat, in the middle of m.mesh.
    PackSource source;
    // The pack is cut after 256 + 12 + 5 bytes, so brick.mat is whole, m.mesh has only 5 of its 11
    // bytes, and set.ovc is wholly missing. Opening either short member fails with out_of_range,
    // wrapped with the member's name. Loading a.mat reports its collection file, set.ovc.
    add(source, "p.ovp", sample_pack().substr(0, 256 + 12 + 5));
    EXPECT_EQ(read_and_free(source.open("brick.mat")), brick);
    EXPECT_EQ(read_and_free(source.open("empty.mat")), "");
    const std::string refused = ": std::out_of_range (PackSource::open_file)";
    for (const char *name: {"m.mesh", "set.ovc"})
        EXPECT_EQ(error_text([&] { delete source.open(name); }), shown("p.ovp") + "/" + name + refused) << name;
    Resources resources;
    resources.add_source(source);
    EXPECT_EQ(error_text([&] { resources.get<Material>("a.mat"); }), shown("p.ovp") + "/set.ovc" + refused);
    EXPECT_THROW(resources.get<Mesh>("m.mesh"), data_error);
    EXPECT_EQ(resources.get<Material>("brick.mat")->r, 1.0f);
}

TEST(PackSource, AnIndexInTheBinaryForm)
{
    // The index is written in the binary statement form, and the pack must register the same
    // members and items as from a text index. set.ovc sits after brick's 12 bytes.
    BinaryWriter index;
    index.write(statement("base_offset", {arg(512)}));
    index.write(statement("file", {arg("set.ovc")}, 0,
                          {statement("slice", {arg(12), arg(static_cast<long long>(set.size()))}),
                           statement("object", {arg("a.mat"), arg("material")})}));
    index.write(statement("file", {arg("brick.mat")}, 0, {statement("slice", {arg(0), arg(12)})}));
    index.write(statement("file", {arg("empty.mat")}));
    index.write(statement("__end"));
    StringFile pack(pack_bytes(index.bytes, 512, brick + set), Orv::IO::M_READ);
    PackSource source;
    source.add_pack_io(&pack, "p.ovp");
    Resources resources;
    EXPECT_EQ(file_names(source), (std::list<std::string>{"brick.mat:12", "empty.mat:0",
                                                          "set.ovc:" + std::to_string(set.size())}));
    EXPECT_EQ(source.get_names(resources.material_type()),
              (std::list<std::string>{"a.mat", "brick.mat", "empty.mat"}));
    EXPECT_EQ(read_and_free(source.open("set.ovc")), set);
}

TEST(PackSource, AMissingPackFile)
{
    OrvTest::TempDir dir;
    PackSource source;
    // A missing pack file throws file_not_found, whose text is the path, and registers nothing.
    EXPECT_EQ(error_text([&] { source.add_pack_file(dir / "none.ovp"); }), dir / "none.ovp");
    EXPECT_THROW(source.add_pack_file(dir / "none.ovp"), Orv::IO::file_not_found);
    EXPECT_TRUE(source.list_files().empty());
}

} // namespace
