// Many fake resources used at random under a size limit, with removals while
// they load: run under the thread sanitizer, this is the test that must
// stay quiet.

#include "fake_resource.h"

#include "gl/resource_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Testing::FakeCollection;
using Testing::FakeResource;

TEST(ManagerStress, RandomUseWithRemovals)
{
    const int count = 300;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("s" + std::to_string(i) + ".fake");
    FakeCollection collection(names);
    auto manager = std::make_unique<ResourceManager>();
    manager->set_size_limit(1500);
    manager->set_min_retain_frames(5);
    manager->set_max_retain_frames(60);

    std::minstd_rand random(53);
    std::vector<std::unique_ptr<FakeResource>> fakes(count);
    const auto make = [&](int i) {
        fakes[i] = std::make_unique<FakeResource>(manager.get(), 1 + random() % 50, random() % 5 == 0);
        if (random() % 29 == 0)
            fakes[i]->throw_at = random() % 4;
        manager->set_resource_location(*fakes[i], collection, names[i]);
    };
    for (int i = 0; i < count; ++i)
        make(i);

    int errors = 0;
    int most_loaded = 0;
    for (int frame = 0; frame < 400; ++frame) {
        // A moving window of favourites, and a few strays.
        for (int k = 0; k < 20; ++k)
            manager->resource_used(*fakes[(frame / 4 + random() % 40) % count]);
        for (int k = 0; k < 5; ++k)
            manager->resource_used(*fakes[random() % count]);
        for (int k = 0; k < 2; ++k)
            make(random() % count);
        try {
            manager->tick();
        } catch (const resource_load_error &) {
            ++errors;
        }
        int loaded = 0;
        for (auto &f: fakes)
            loaded += f->is_loaded();
        most_loaded = std::max(most_loaded, loaded);
    }
    EXPECT_GT(errors, 0);
    EXPECT_GT(most_loaded, 20);

    // Mid-load, the manager goes first and every resource leaves it.
    manager.reset();
    for (auto &f: fakes)
        EXPECT_EQ(f->get_manager(), nullptr);
    fakes.clear();
    EXPECT_EQ(FakeResource::live_loaders, 0);
}

} // namespace
} // namespace Orv::GL
