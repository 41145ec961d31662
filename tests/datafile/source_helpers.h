#pragma once
// Helpers of the source tests: a collection of the test items, a fixture
// that checks that no item is lost or deleted twice, and whole reads of the
// streams that sources open.

#include "datafile/collection.h"
#include "io/seekable.h"
#include "items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

inline std::string read_all(Orv::IO::Seekable &stream)
{
    std::string data;
    char buffer[64];
    while (unsigned n = stream.read(buffer, sizeof buffer))
        data.append(buffer, n);
    return data;
}

// Reads a stream that the caller owns and deletes it; "(null)" for none.
inline std::string read_and_free(Orv::IO::Seekable *stream)
{
    if (!stream)
        return "(null)";
    std::unique_ptr<Orv::IO::Seekable> owned(stream);
    return read_all(*owned);
}

} // namespace DataFileTest
