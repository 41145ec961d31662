#include "gl/programs/compiler/pointer_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

using Orv::GL::ProgramSyntax::PointerMap;
using Orv::GL::ProgramSyntax::PointerSet;

namespace {

// Random inserts, overwrites and erasures agree with an ordered map after
// every step: erasure must move back the entries of a probe run that would
// otherwise be cut off, through growth and wrap-around alike.
TEST(PointerMap, AgreesWithAnOrderedMap)
{
    std::vector<int> objects(300);
    std::map<int *, int> expected;
    PointerMap<int, int> table;
    std::mt19937 random(59);
    for (int step = 0; step < 20000; ++step) {
        int *key = &objects[random() % objects.size()];
        if (random() % 3 == 0) {
            table.erase(key);
            expected.erase(key);
        } else {
            table[key] = step;
            expected[key] = step;
        }
        ASSERT_EQ(table.size(), expected.size()) << step;
        if (step % 97 == 0) {
            for (int &object: objects) {
                auto i = expected.find(&object);
                const int *value = table.find(&object);
                ASSERT_EQ(value != nullptr, i != expected.end()) << step;
                if (value) {
                    EXPECT_EQ(*value, i->second) << step;
                }
            }
        }
    }
    table.clear();
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(&objects[0]), nullptr);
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

} // namespace
