#pragma once
// A collection of the test items for the source tests, and a fixture that
// checks that no item is lost or deleted twice.

#include "datafile/collection.h"
#include "items.h"

#include <gtest/gtest.h>

namespace DataFileTest {

// Materials (".mat", keyword "material") and meshes (".mesh", "mesh").
class Resources: public Orv::DataFile::Collection {
public:
    Resources()
    {
        add_type<Material>().add_suffix(".mat").set_keyword("material");
        add_type<Mesh>().set_keyword("mesh");
    }

    const Orv::DataFile::CollectionItemTypeBase &material_type() { return require_type<Material>(); }
    const Orv::DataFile::CollectionItemTypeBase &mesh_type() { return require_type<Mesh>(); }
};

class ItemsBalance: public ::testing::Test {
protected:
    void SetUp() override { live_before = Tracked::live; }
    void TearDown() override { EXPECT_EQ(Tracked::live, live_before) << "items leaked or deleted twice"; }

    int live_before = 0;
};

} // namespace DataFileTest
