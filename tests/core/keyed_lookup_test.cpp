/*
 * Checks Orv::get_item and Orv::insert_unique on std::map. get_item looks up a key for reading or
 * writing, or downcasts a stored pointer; insert_unique adds an entry and refuses a key already
 * present. A missing or duplicate key raises key_error, whose message is the key formatted as
 * text, so the tests compare that text.
 */
#include "support/thrown.h"
#include "core/keyed_lookup.h"
#include "core/variant.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

template<class F>
std::string key_error_text(F f)
{
    return Orv::Testing::thrown_text<Orv::key_error>(f);
}

// Counts its copies, to show what a failed insert leaves alone.
struct Counted {
    static inline int copies = 0;
    int v = 0;
    explicit Counted(int v): v(v) {}
    // Only copy construction counts, so a test can show that a refused insert made no copy.
    Counted(const Counted &o): v(o.v) { ++copies; }
};

TEST(KeyedLookup, GetItem)
{
    std::map<std::string, Orv::Variant> things;
    things["stage"] = Orv::Variant(3);
    // On a non-const map the returned value can be written through, and the const lookup below
    // reads the change.
    Orv::get_item(things, "stage").value<int>() = 4;
    const auto &view = things;
    EXPECT_EQ(Orv::get_item(view, "stage").value<int>(), 4);
    // String keys are quoted with escapes, so a tab shows as \t; int keys show as int(2) below.
    EXPECT_EQ(key_error_text([&] { Orv::get_item(view, "view\t1"); }), "\"view\\t1\"");

    std::map<int, double> numbers{{1, 0.5}};
    EXPECT_EQ(key_error_text([&] { Orv::get_item(numbers, 2); }), "int(2)");
}

TEST(KeyedLookup, GetItemDowncastsPolymorphicPointers)
{
    struct Renderable {
        virtual ~Renderable() = default;
    };
    struct Animated: Renderable {};
    struct Instance: Renderable {};
    Animated animated;
    Instance instance;
    std::map<std::string, Renderable *> stage{
        {"a", &animated}, {"i", &instance}, {"none", nullptr}};
    EXPECT_EQ(Orv::get_item<Animated>(stage, "a"), &animated);
    // A stored object of another type, or a null entry, gives null; only a missing key throws.
    EXPECT_EQ(Orv::get_item<Animated>(stage, "i"), nullptr);
    EXPECT_EQ(Orv::get_item<Instance>(stage, "none"), nullptr);
    EXPECT_EQ(key_error_text([&] { Orv::get_item<Animated>(stage, "b"); }), "\"b\"");
}

TEST(KeyedLookup, InsertUnique)
{
    std::map<std::string, Counted> map;
    auto it = Orv::insert_unique(map, "b", Counted(2));
    EXPECT_EQ(it->first, "b");
    EXPECT_EQ(Orv::insert_unique(map, "a", Counted(1))->second.v, 1);
    EXPECT_EQ(Orv::insert_unique(map, "c", Counted(3))->second.v, 3);

    Counted::copies = 0;
    const Counted duplicate(9);
    EXPECT_EQ(key_error_text([&] { Orv::insert_unique(map, "b", duplicate); }), "\"b\"");
    // The refused insert made no copy of the value and left the old entry in place.
    EXPECT_EQ(Counted::copies, 0);
    ASSERT_EQ(map.size(), 3u);
    EXPECT_EQ(map.at("b").v, 2);

    // Keys ordered by the map's own comparison.
    std::map<int, Counted, std::greater<int>> reversed;
    Orv::insert_unique(reversed, 1, Counted(1));
    Orv::insert_unique(reversed, 3, Counted(3));
    EXPECT_EQ(key_error_text([&] { Orv::insert_unique(reversed, 3, Counted(0)); }), "int(3)");
    // With std::greater the largest key comes first.
    EXPECT_EQ(reversed.begin()->first, 3);
}

} // namespace
