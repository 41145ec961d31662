// Sequence files: the blocks that place segments, named actions, the
// action types a loader takes, and the errors with the place they name.

#include "demo_testing.h"
#include "../recording_action.h"
#include "support/thrown.h"

#include "core/exceptions.h"
#include "datafile/binary_writer.h"
#include "datafile/data_errors.h"
#include "datafile/load.h"
#include "datafile/parser.h"
#include "datafile/statement_key.h"
#include "io/file.h"
#include "io/memory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Orv::DemoScene {
namespace {

using Orv::Testing::nothing_thrown;
using Orv::Testing::number;
using Orv::Testing::thrown_text;
using Orv::Testing::Trace;
using Testing::TestDemo;

// "rec": writes its calls into the trace under its "name"; "fail" throws.
// Counts the objects made and alive.
class Rec: public Action {
public:
    // Loader for "rec" statements: the "name" keyword sets Rec::name, which names() reads back to
    // tell segments apart, and the "fail" keyword throws, so a test can make an action fail in the
    // middle of its block.
    class Loader: public DataFile::DerivedObjectLoader<Rec, Action::Loader> {
    public:
        Loader(Rec &rec, Demo &demo): DerivedObjectLoader(rec, demo)
        {
            add("name", &Rec::name);
            add("fail", &Loader::fail);
        }

    private:
        // The data-file layer reports this with the line of the "fail" statement, as in the Errors
        // case that expects "x.seq:3: std::runtime_error (fails)".
        void fail() { throw std::runtime_error("fails"); }
    };

    // Every Rec counts itself in made and alive. These statics are shared by all instances and
    // zeroed in SetUp, so the counts cover one test only.
    Rec()
    {
        ++made;
        ++alive;
    }
    // TearDown checks that alive is back to 0 after the demo is reset, which shows the sequencer
    // deleted each Rec its loaders made.
    ~Rec() override { --alive; }

    // Records the start time s and the length l. For example, segment 1 2 gives "d start(1, 1)"
    // and later "d end(2)".
    void start(float s, float l) override { trace.push_back(name + " start(" + number(s) + ", " + number(l) + ")"); }
    void end(float b) override { trace.push_back(name + " end(" + number(b) + ")"); }

    std::string name = "rec";

    // Inline statics, so every Rec writes to one trace, whichever demo or loader made it.
    static inline Trace trace;
    static inline int made = 0;
    static inline int alive = 0;
};

// "registrar": its loader registers "rec" as "late" in the demo's sequencer.
class Registrar: public Action {
public:
    class Loader: public DataFile::DerivedObjectLoader<Registrar, Action::Loader> {
    public:
        Loader(Registrar &registrar, Demo &demo): DerivedObjectLoader(registrar, demo)
        {
            // Registers at construction time. In the Errors case, the segment loader that is
            // already reading the block does not take "late", but the next load does.
            demo.get_sequencer().register_action_type<Rec>("late");
        }
    };
};

class SequenceFiles: public Testing::DemoTest {
protected:
    // The counters are reset before renew() makes a demo, so only this test's actions are counted.
    void SetUp() override
    {
        DemoTest::SetUp();
        Rec::trace.clear();
        Rec::made = 0;
        Rec::alive = 0;
        renew();
    }

    void TearDown() override
    {
        // The demo is destroyed first because its sequencer owns the loaded actions; alive can
        // only reach 0 after that.
        demo.reset();
        EXPECT_EQ(Rec::alive, 0);
        DemoTest::TearDown();
    }

    // A demo of its own whose sequencer takes "rec".
    void renew()
    {
        // The old demo and its actions are gone before the new one is made, so cases never share
        // segments or definitions.
        demo.reset();
        demo = make_demo();
        // Action types are registered per sequencer (see ActionTypes), so each new demo needs
        // "rec" again.
        demo->get_sequencer().register_action_type<Rec>("rec");
    }

    // "" when the file loads.
    std::string load(const std::string &text)
    {
        add_file("x.seq", text);
        // Returns the thrown text, which tests compare with nothing_thrown on success and with the
        // full "x.seq:line: type (message)" text on failure.
        return thrown_text([&] { DataFile::load(demo->get_sequencer(), *resources, "x.seq", *demo); });
    }

    // The file in the binary form, with the text's statements.
    static std::string binary_twin(const std::string &text)
    {
        // Parses the text one statement at a time until parse() returns an invalid statement, and
        // writes each one in binary form. Binary statements carry no line numbers, which is why
        // RepeatLimit expects no ":line" for this form.
        DataFileTest::BinaryWriter writer;
        IO::Memory in(text.data(), static_cast<unsigned>(text.size()));
        DataFile::Parser parser(in, "text");
        for (DataFile::Statement st = parser.parse(); st.valid; st = parser.parse())
            writer.write(st);
        return writer.bytes;
    }

    std::vector<std::pair<float, float>> ranges() const
    {
        std::vector<std::pair<float, float>> r;
        // Pairs come out in the sequencer's segment order, which is sorted by start time, not file
        // order.
        for (const Sequencer::Segment &s: demo->get_sequencer().get_segments())
            r.emplace_back(s.start, s.end);
        return r;
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const Sequencer::Segment &s: demo->get_sequencer().get_segments()) {
            // Segments holding another action type, such as a RecordingAction, show as "?".
            const Rec *rec = dynamic_cast<const Rec *>(s.action);
            n.push_back(rec ? rec->name : "?");
        }
        return n;
    }

    std::unique_ptr<TestDemo> demo;
};

using Ranges = std::vector<std::pair<float, float>>;

TEST_F(SequenceFiles, BlocksPlaceSegments)
{
    struct Case {
        const char *text;
        Ranges ranges;
    };
    // Worked case: "repeat 0 4 3" runs passes at bases 0, 4 and 8, so segment 1 2 lands at {1,2},
    // {5,6} and {9,10}. In the third case the file order gives starts 16, 11 and 1, but the list
    // expects them in start order.
    const Case cases[] = {
        {"repeat 0 4 3 { segment 1 2 { rec { }; }; };", {{1, 2}, {5, 6}, {9, 10}}},
        {"base 100 { repeat 0 4 3 { segment 1 2 { rec { }; }; }; };", {{101, 102}, {105, 106}, {109, 110}}},
        // Bases add up and come back after each block.
        {"base 10 { base 5 { instant 1 { rec { }; }; }; instant 1 { rec { }; }; }; instant 1 { rec { }; };",
         {{1, 1}, {11, 11}, {16, 16}}},
        {"repeat 2 1 2 { base 10 { segment 0 1 { rec { }; }; }; segment 0 0.5 { rec { }; }; };\n"
         "segment 0 1 { rec { }; };",
         {{0, 1}, {2, 2.5f}, {3, 3.5f}, {12, 13}, {13, 14}}},
        {"repeat 0 1 0 { segment 0 1 { rec { }; }; };", {}},
        // Passes that make nothing are not run again and again.
        {"repeat 0 1 4294967295 { base 1 { segment 0 1 { }; }; repeat 0 1 9 { }; };", {}},
        {"define_action \"d\" { rec { }; };\nrepeat 0 2 2 { define_action \"e\" { rec { }; }; instant 1 { apply \"d\"; "
         "apply \"e\"; }; };",
         {{1, 1}, {1, 1}, {3, 3}, {3, 3}}},
        {"instant 3 { rec { }; };", {{3, 3}}},
        {"segment 1 2 { };", {}},
        {"", {}},
    };
    // The binary twin loads the same segments.
    for (const Case &c: cases) {
        // Each case is loaded twice, from the text and from its binary twin, and form labels any
        // failure.
        for (const std::string &file: {std::string(c.text), binary_twin(c.text)}) {
            const char *const form = file == c.text ? "text: " : "binary: ";
            // A fresh demo for each form, so segments from the text load do not add to the binary
            // one.
            renew();
            EXPECT_EQ(load(file), nothing_thrown) << form << c.text;
            EXPECT_EQ(ranges(), c.ranges) << form << c.text;
        }
    }
}

// A repeat may bring the timeline to a million segments, not beyond; the
// count is checked before the first pass, nested repeats multiplied in.
TEST_F(SequenceFiles, RepeatLimit)
{
    const std::string thousand_applies = [] {
        std::string applies;
        for (int i = 0; i < 1000; ++i)
            applies += "apply \"d\"; ";
        return applies;
    }();
    const std::string million = "repeat 0 1 1000 { instant 0 { " + thousand_applies + "}; };";
    EXPECT_EQ(load("define_action \"d\" { rec { }; };\n" + million), nothing_thrown);
    EXPECT_EQ(demo->get_sequencer().get_segments().size(), Sequencer::Loader::max_segments);

    struct Case {
        std::string text;
        const char *line; // in the text form's message
        unsigned segments;
        int made;
    };
    const Case cases[] = {
        {"define_action \"d\" { rec { }; };\nsegment 0 1 { apply \"d\"; };\n" + million, ":3", 1, 1},
        {"repeat 0 1 2147483648 { instant 0 { fade { overlay \"top_fade\"; color 0 0 0 0; }; }; };", ":1", 0, 0},
        {"base 1 {\n    repeat 0 1 1001 {\n        repeat 0 1 1000 { segment 0 1 { rec { }; }; };\n    };\n};", ":2",
         0, 0},
        // Definitions count: each pass makes one.
        {"repeat 0 1 1000001 { define_action \"d\" { rec { }; }; };", ":1", 0, 0},
    };
    for (const Case &c: cases) {
        // Binary statements have no lines.
        for (const auto &[file, line]: {std::pair<std::string, std::string>{c.text, c.line}, {binary_twin(c.text), ""}}) {
            renew();
            // Zeroed per form so made counts only the actions built before the limit stopped this
            // load.
            Rec::made = 0;
            // The message is the same for both forms apart from the line part, which is empty for
            // the binary twin.
            EXPECT_EQ(load(file), "x.seq" + line + ": std::length_error (repeat: more than 1000000 segments)") << c.text;
            EXPECT_EQ(demo->get_sequencer().get_segments().size(), c.segments) << c.text;
            EXPECT_EQ(Rec::made, c.made) << c.text;
        }
    }
}

TEST_F(SequenceFiles, RepeatBaseInFloatInItsOrder)
{
    // Base 100 with a repeat from 0.1 by steps of 0.7: the second instant's start must be added in
    // the sequencer's float order.
    EXPECT_EQ(load("base 100 { repeat 0.1 0.7 2 { instant 0 { rec { }; }; }; };"), nothing_thrown);
    const Ranges r = ranges();
    ASSERT_EQ(r.size(), 2u);
    // The exact bit pattern is compared because a different order of float additions changes the
    // last bit.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r[1].first), 0x42C99999u) << number(r[1].first);
    // 100 + (0.1 + 0.7) would be 100.80000305.
    EXPECT_NE(r[1].first, 100.80000305f);
}

TEST_F(SequenceFiles, EveryActionOfABlockIsASegment)
{
    // Each action in a segment block becomes its own segment with the block's range, in file order
    // a, d, b. The empty segment 5 6 adds none. Three Recs are made in all, the definition's
    // included.
    EXPECT_EQ(load("define_action \"d\" { rec { name \"d\"; }; };\n"
                   "segment 2 4 { rec { name \"a\"; }; apply \"d\"; rec { name \"b\"; }; };\n"
                   "segment 5 6 { };"),
              nothing_thrown);
    EXPECT_EQ(ranges(), (Ranges{{2, 4}, {2, 4}, {2, 4}}));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "b"}));
    EXPECT_EQ(Rec::made, 3);
}

TEST_F(SequenceFiles, NamedActionServesEverySegment)
{
    Trace trace;
    Orv::Testing::RecordingAction by_code(trace, "c");
    // An action defined from code is owned by the caller, not the sequencer.
    demo->get_sequencer().define_action("c", &by_code);
    EXPECT_EQ(load("define_action \"d\" { rec { name \"d\"; }; };\n"
                   "segment 1 2 { apply \"d\"; };\n"
                   "segment 3 4 { apply \"d\"; apply \"c\"; };"),
              nothing_thrown);
    // One Rec only: the named definition is made once and applied to both segments.
    EXPECT_EQ(Rec::made, 1);
    Sequencer &sequencer = demo->get_sequencer();
    sequencer.tick(Time::TimeDelta(0));
    sequencer.tick(Time::TimeDelta(2500000));
    EXPECT_EQ(Rec::trace, (Trace{"d start(1, 1)", "d end(2)", "d start(3, 1)", "d end(4)"}));
    EXPECT_EQ(trace.front(), "c start(3, 1)");
    // The sequencer deletes what its loaders made, once, and nothing else.
    demo.reset();
    EXPECT_EQ(Rec::alive, 0);
    trace.clear();
    // by_code still works after the demo is gone, which shows the sequencer did not delete it.
    by_code.end(1);
    EXPECT_EQ(trace, Trace{"c end(1)"});
}

TEST_F(SequenceFiles, Errors)
{
    struct Case {
        const char *text;
        const char *error;
        unsigned segments;
        int alive;
    };
    const Case cases[] = {
        {"segment 0 1 { rec { }; };\nsegment 0 1 {\n    apply \"nosuch\";\n};", "x.seq:3: Orv::key_error (\"nosuch\")",
         1, 1},
        // The first action of the block goes.
        {"define_action \"d\" {\n    rec { };\n    rec { };\n};",
         "x.seq:3: std::runtime_error (Only one action per definition is allowed)", 0, 0},
        {"segment 5 4 {\n    rec { };\n};", "x.seq:2: std::invalid_argument (Sequencer::add_action)", 0, 0},
        {"repeat 0 1 2 {\n    segment 1 0 {\n        rec { };\n    };\n};",
         "x.seq:3: std::invalid_argument (Sequencer::add_action)", 0, 0},
        {"segment 0 1 {\n    nosuch { };\n};", "x.seq:2: Orv::DataFile::unknown_keyword (nosuch)", 0, 0},
        {"segment 0 1 {\n    rec 1 { };\n};", "x.seq:2: Orv::DataFile::invalid_signature (rec i)", 0, 0},
        {"segment 0 1 {\n    animate { };\n};", "x.seq:2: std::logic_error (null target)", 0, 0},
        {"segment 0 1 {\n    rec {\n        fail;\n    };\n};", "x.seq:3: std::runtime_error (fails)", 0, 0},
        // A definition without an action leaves the name unusable, also
        // where it replaces one.
        {"define_action \"d\" {\n};\nsegment 0 1 {\n    apply \"d\";\n};", "x.seq:4: Orv::key_error (\"d\")", 0, 0},
        {"define_action \"d\" { rec { }; };\ndefine_action \"d\" { };\nsegment 0 1 {\n    apply \"d\";\n};",
         "x.seq:4: Orv::key_error (\"d\")", 0, 1},
        // A loader takes the types registered when it was made.
        {"segment 0 1 {\n    registrar { };\n    late { };\n};", "x.seq:3: Orv::DataFile::unknown_keyword (late)", 1,
         0},
    };
    for (const Case &c: cases) {
        renew();
        // Registered on every fresh demo so that the last case can reach "registrar".
        demo->get_sequencer().register_action_type<Registrar>("registrar");
        // alive counts the Recs still held after a failed load. For example, in the first case the
        // segment loaded before the bad apply stays, so one segment and one Rec remain.
        Rec::made = Rec::alive = 0;
        EXPECT_EQ(load(c.text), c.error) << c.text;
        EXPECT_EQ(demo->get_sequencer().get_segments().size(), c.segments) << c.text;
        EXPECT_EQ(Rec::alive, c.alive) << c.text;
    }
    // "late" is there for the next loader.
    EXPECT_EQ(load("segment 2 3 {\n    late { name \"late\"; };\n};"), nothing_thrown);
    EXPECT_EQ(names().back(), "late");
}

TEST_F(SequenceFiles, NullActionFromCodeIsRefused)
{
    // A null action from code is treated as undefined: applying it gives a key_error, and no
    // segment is added.
    demo->get_sequencer().define_action("n", nullptr);
    EXPECT_EQ(load("segment 0 1 {\n    apply \"n\";\n};"), "x.seq:2: Orv::key_error (\"n\")");
    EXPECT_TRUE(demo->get_sequencer().get_segments().empty());
}

TEST_F(SequenceFiles, MissingFile)
{
    EXPECT_EQ(thrown_text<IO::file_not_found>(
                  [&] { DataFile::load(demo->get_sequencer(), *resources, "x.seq", *demo); }),
              "x.seq");
    EXPECT_TRUE(demo->get_sequencer().get_segments().empty());
}

bool takes(const Sequencer::ActionDefLoader &loader, const std::string &keyword)
{
    // Asks for the keyword with an empty signature, the form "rec { }" takes.
    return loader.has_action(DataFile::StatementKey{keyword, ""});
}

TEST_F(SequenceFiles, ActionTypes)
{
    Sequencer sequencer(120);
    // Made before "kw" is registered, so it never takes "kw": a loader keeps the types present
    // when it was built.
    Sequencer::ActionDefLoader before(sequencer, *demo);
    sequencer.register_action_type<Rec>("kw");
    Sequencer::ActionDefLoader after(sequencer, *demo);
    EXPECT_FALSE(takes(before, "kw"));
    EXPECT_TRUE(takes(after, "kw"));
    EXPECT_FALSE(takes(after, "other"));
    // The framework's own.
    for (const char *own: {"animate", "fade", "use_stage", "set_camera"})
        EXPECT_TRUE(takes(before, own)) << own;

    // A duplicate keyword, whether registered by a test or one of the framework's own, throws
    // key_error naming it.
    EXPECT_EQ(thrown_text<key_error>([&] { sequencer.register_action_type<Rec>("kw"); }), "\"kw\"");
    EXPECT_EQ(thrown_text<key_error>([&] { sequencer.register_action_type<Rec>("animate"); }), "\"animate\"");
    // One class under several keywords; each sequencer has its own.
    sequencer.register_action_type<Rec>("kw2");
    EXPECT_TRUE(takes(Sequencer::ActionDefLoader(sequencer, *demo), "kw2"));
    EXPECT_FALSE(takes(Sequencer::ActionDefLoader(demo->get_sequencer(), *demo), "kw"));
    // A segment's loader takes "apply" besides.
    Sequencer::SegmentLoader segment(sequencer, *demo, 0, 1);
    EXPECT_TRUE(takes(segment, "kw2"));
    EXPECT_TRUE(segment.has_action(DataFile::StatementKey{"apply", "s"}));
    EXPECT_FALSE(after.has_action(DataFile::StatementKey{"apply", "s"}));
}

} // namespace
} // namespace Orv::DemoScene
