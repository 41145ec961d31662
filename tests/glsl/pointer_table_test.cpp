#include "gl/programs/compiler/optimize/removable_node_visitor.h"
#include "gl/programs/compiler/syntax/pointer_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

using Orv::GL::PointerNumbers;
using Orv::GL::ProgramSyntax::PointerMap;
using Orv::GL::ProgramSyntax::PointerSet;

namespace {

// Random inserts and erasures of 300 keys over 20000 steps, through
// growth and wrap-around alike: step(n, key, erase) applies one to the table
// and to its ordered twin and checks that their sizes agree, and every 97th
// step check() compares them key by key.
template<class Step, class Check>
void random_steps(unsigned seed, std::vector<int> &objects, Step step, Check check)
{
    std::mt19937 random(seed);
    for (int n = 0; n < 20000; ++n) {
        int *key = &objects[random() % objects.size()];
        step(n, key, random() % 3 == 0);
        if (n % 97 == 0)
            check(n);
        // An assertion in a step ends the walk, as it would the test.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// Random inserts, overwrites and erasures agree with an ordered map after
// every step: erasure must move back the entries of a probe run that would
// otherwise be cut off.
TEST(PointerMap, AgreesWithAnOrderedMap)
{
    std::vector<int> objects(300);
    std::map<int *, int> expected;
    PointerMap<int, int> table;
    random_steps(
        59, objects,
        [&](int step, int *key, bool erase) {
            if (erase) {
                table.erase(key);
                expected.erase(key);
            } else {
                table[key] = step;
                expected[key] = step;
            }
            ASSERT_EQ(table.size(), expected.size()) << step;
        },
        [&](int step) {
            for (int &object: objects) {
                auto i = expected.find(&object);
                const int *value = table.find(&object);
                ASSERT_EQ(value != nullptr, i != expected.end()) << step;
                if (value) {
                    EXPECT_EQ(*value, i->second) << step;
                }
            }
        });
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(&objects[0]), nullptr);
}

// The set has its own table of keys alone: the same checks as the map's.
TEST(PointerSet, AgreesWithAnOrderedSet)
{
    std::vector<int> objects(300);
    std::set<int *> expected;
    PointerSet<int> table;
    random_steps(
        61, objects,
        [&](int step, int *key, bool erase) {
            if (erase) {
                table.erase(key);
                expected.erase(key);
            } else {
                ASSERT_EQ(table.add(key), expected.insert(key).second) << step;
            }
            ASSERT_EQ(table.size(), expected.size()) << step;
        },
        [&](int step) {
            for (int &object: objects)
                ASSERT_EQ(table.contains(&object), expected.count(&object) == 1) << step;
        });
    std::set<int *> listed;
    table.for_each([&listed](int *key) { EXPECT_TRUE(listed.insert(key).second); });
    EXPECT_EQ(listed, expected);

    PointerSet<int> moved(std::move(table));
    EXPECT_EQ(moved.size(), expected.size());
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.contains(&objects[0]));
}

TEST(PointerSet, FromARangeAndEmpty)
{
    int a = 0, b = 0, c = 0;
    const std::vector<int *> keys{&a, &b};
    PointerSet<int> set(keys);
    EXPECT_TRUE(set.contains(&a));
    EXPECT_TRUE(set.contains(&b));
    EXPECT_FALSE(set.contains(&c));
    set.erase(&a);
    set.erase(&c);
    EXPECT_FALSE(set.contains(&a));
    EXPECT_EQ(set.size(), 1u);
    // The optimiser clears one set for each round.
    set.clear();
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(set.contains(&b));
    EXPECT_TRUE(set.add(&b));
    EXPECT_FALSE(set.add(&b));

    const PointerSet<int> none;
    EXPECT_FALSE(none.contains(&a));
    PointerMap<int, int> empty;
    empty.erase(&a);
    EXPECT_TRUE(empty.empty());
}

// Numbers in the order first met, through growth from a small table and
// after a clear that keeps the table.
TEST(PointerNumbers, NumbersInTheOrderFirstMet)
{
    std::vector<int> objects(200);
    PointerNumbers numbers(2);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::size_t j = round == 0 ? i : objects.size() - 1 - i;
            EXPECT_EQ(numbers.add(&objects[j]), std::make_pair(static_cast<unsigned>(i), true));
            EXPECT_EQ(numbers.add(&objects[j]), std::make_pair(static_cast<unsigned>(i), false));
        }
        ASSERT_EQ(numbers.size(), objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::size_t j = round == 0 ? i : objects.size() - 1 - i;
            EXPECT_EQ(numbers.find(&objects[j]), static_cast<int>(i));
            EXPECT_EQ(numbers[i], &objects[j]);
        }
        int other = 0;
        EXPECT_EQ(numbers.find(&other), -1);
        numbers.clear();
        EXPECT_EQ(numbers.size(), 0u);
        EXPECT_EQ(numbers.find(&objects[0]), -1);
    }
    EXPECT_EQ(PointerNumbers().find(&objects[0]), -1);
}

} // namespace
