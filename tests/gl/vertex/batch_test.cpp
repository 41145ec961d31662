// Index batches without drawing: index types, joins and the loader. The
// join tests run on a core context with primitive restart (BatchJoins.Restart)
// and with both restart names disabled (BatchJoins.Degenerate).

#include "gl_harness.h"

#include "../buffers/buffer_testing.h"

#include "datafile/data_errors.h"
#include "datafile/parser.h"
#include "gl/batch.h"
#include "gl/buffer.h"
#include "gl/exceptions.h"
#include "gl/extensions/orv_primitive_restart.h"
#include "io/memory.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::thrown_text;
using List = std::vector<unsigned>;

using Batches = Orv::Testing::GLTest;
using BatchJoins = Orv::Testing::GLTest;

// Reads each index through get_index, so lists compare whatever type the batch stores.
List indices(const Batch &batch)
{
    List list;
    for (unsigned i = 0; i < batch.size(); ++i)
        list.push_back(batch.get_index(i));
    return list;
}

// Appends one index at a time, which takes the single-index path rather than the list append.
void fill(Batch &batch, const List &list)
{
    for (unsigned i: list)
        batch.append(i);
}

TEST_F(Batches, IndexTypesWiden)
{
    struct Step {
        unsigned index;
        DataType type;
        unsigned bytes;
    };
    // An index equal to the largest value of the current type forces the next wider type: 254
    // stays a byte, 255 goes to 16-bit and 65535 to 32-bit. The sizes are 2, 3x2 = 6, 4x2 = 8, 5x4
    // = 20 and 6x4 = 24 bytes.
    const Step steps[] = {
        {10, UNSIGNED_BYTE, 1},
        {254, UNSIGNED_BYTE, 2},
        {255, UNSIGNED_SHORT, 6},
        {65534, UNSIGNED_SHORT, 8},
        {65535, UNSIGNED_INT, 20},
        {0xFFFFFFFF, UNSIGNED_INT, 24},
    };
    // A batch behind it in the same buffer moves to each new end, aligned
    // to its own index size.
    Buffer buffer(ELEMENT_ARRAY_BUFFER);
    // behind holds 300, so it is 16-bit and its offset rounds up to a 2-byte boundary.
    Batch batch(TRIANGLES), behind(TRIANGLES);
    behind.append(300);
    batch.use_buffer(&buffer);
    behind.use_buffer(&buffer, &batch);
    // After the first step batch takes one byte, so behind starts at 2 rather than 1; later sizes
    // are already even.
    const unsigned behind_offsets[] = {2, 2, 6, 8, 20, 24};
    for (unsigned n = 0; n < std::size(steps); ++n) {
        const Step &s = steps[n];
        batch.append(s.index);
        EXPECT_EQ(batch.get_data_type(), s.type) << s.index;
        EXPECT_EQ(batch.get_data_size(), s.bytes) << s.index;
        EXPECT_EQ(behind.get_offset(), behind_offsets[n]) << s.index;
        // Every append marks the batch as needing an upload.
        EXPECT_TRUE(batch.is_dirty());
    }
    EXPECT_EQ(indices(batch), (List{10, 254, 255, 65534, 65535, 0xFFFFFFFF}));
    EXPECT_EQ(batch.get_min_index(), 10u);
    EXPECT_EQ(batch.get_max_index(), 0xFFFFFFFFu);

    // A list widens the same way.
    Batch listed(POINTS);
    listed.append(List{7, 3, 300, 5});
    EXPECT_EQ(listed.get_data_type(), UNSIGNED_SHORT);
    EXPECT_EQ(indices(listed), (List{7, 3, 300, 5}));
    EXPECT_EQ(listed.get_min_index(), 3u);
    EXPECT_EQ(listed.get_max_index(), 300u);
    // An empty list changes nothing.
    listed.append(List{});
    EXPECT_EQ(listed.size(), 4u);
    // Index 4 is past the last of the four.
    EXPECT_EQ(thrown_text<std::out_of_range>([&] { listed.get_index(4); }), "Batch::get_index");
}

TEST_F(Batches, SetDataType)
{
    // 254 down to 0: 255 indices that all fit a byte, the largest being 254.
    List all_bytes(255);
    for (unsigned i = 0; i < 255; ++i)
        all_bytes[i] = 254 - i;
    Batch batch(POINTS);
    batch.append(all_bytes);
    // Widening and then narrowing back keep every value: four bytes each, then one.
    batch.set_data_type(UNSIGNED_INT);
    EXPECT_EQ(batch.get_data_size(), 255 * 4u);
    batch.set_data_type(UNSIGNED_BYTE);
    EXPECT_EQ(batch.get_data_size(), 255u);
    EXPECT_EQ(indices(batch), all_bytes);

    // 255 forces 16-bit, so narrowing back to bytes is refused, and types that are not unsigned
    // are refused as arguments.
    batch.append(255);
    ASSERT_EQ(batch.get_data_type(), UNSIGNED_SHORT);
    struct Case {
        DataType type;
        const char *error;
    };
    const Case cases[] = {
        {UNSIGNED_BYTE, "invalid_operation"},
        {FLOAT, "invalid_argument"},
        {BYTE, "invalid_argument"},
        {SHORT, "invalid_argument"},
        {INT, "invalid_argument"},
    };
    for (const Case &c: cases) {
        // "none" stays in the message if no exception is thrown.
        std::string kind = "none";
        try {
            batch.set_data_type(c.type);
        } catch (const invalid_operation &e) {
            kind = std::string("invalid_operation ") + e.what();
        } catch (const std::invalid_argument &e) {
            kind = std::string("invalid_argument ") + e.what();
        }
        EXPECT_EQ(kind, std::string(c.error) + " Batch::set_data_type") << std::hex << c.type;
        // A refused change leaves the type and all 256 indices as they were.
        EXPECT_EQ(batch.get_data_type(), UNSIGNED_SHORT);
        EXPECT_EQ(batch.size(), 256u);
    }
    // 65535 forces 32-bit, so 16-bit is refused from now on as well.
    batch.append(65535);
    EXPECT_EQ(thrown_text<invalid_operation>([&] { batch.set_data_type(UNSIGNED_SHORT); }),
              "Batch::set_data_type");
    EXPECT_EQ(batch.get_data_type(), UNSIGNED_INT);
}

TEST_F(Batches, IndicesStatement)
{
    const std::string text = "indices 4 2 9;\nindices;\nindices 300;\nindices 1.5;\n";
    IO::Memory stream(text.data(), unsigned(text.size()));
    DataFile::Parser parser(stream, "fan.batch");
    Batch batch(TRIANGLE_FAN);
    Batch::Loader loader(batch);
    EXPECT_EQ(thrown_text<DataFile::data_error>([&] { loader.load(parser); }),
              "fan.batch:4: Orv::DataFile::invalid_signature (indices f)");
    EXPECT_EQ(indices(batch), (List{4, 2, 9, 300}));
    EXPECT_EQ(batch.get_data_type(), UNSIGNED_SHORT);
}

// The largest byte and 16-bit values, which serve as the restart index of each type.
constexpr unsigned R = 0xFF;
constexpr unsigned R16 = 0xFFFF;

// Either result may be "throws": an empty list stands for it.
struct Join {
    PrimitiveType type;
    List first, second;
    List with_restart, without_restart;
};

// Without restart, a strip with three indices joins by 2, 3, 3 before the second's own 3, and one
// with four by 3, 4; a quad strip adds 3, 3, 4, 4. Line strips, loops and fans cannot join this
// way, and triangles and lines simply concatenate.
const Join joins[] = {
    {TRIANGLE_STRIP, {0, 1, 2}, {3, 4, 5}, {0, 1, 2, R, 3, 4, 5}, {0, 1, 2, 2, 3, 3, 3, 4, 5}},
    {TRIANGLE_STRIP, {0, 1, 2, 3}, {4, 5, 6}, {0, 1, 2, 3, R, 4, 5, 6}, {0, 1, 2, 3, 3, 4, 4, 5, 6}},
    {QUAD_STRIP, {0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 2, 3, R, 4, 5, 6, 7}, {0, 1, 2, 3, 3, 3, 4, 4, 4, 5, 6, 7}},
    {TRIANGLE_STRIP, {300, 1, 2}, {3, 4}, {300, 1, 2, R16, 3, 4}, {300, 1, 2, 2, 3, 3, 3, 4}},
    // The appended batch's wider type widens the joined one, join included.
    {TRIANGLE_STRIP, {0, 1, 2}, {300, 4}, {0, 1, 2, R16, 300, 4}, {0, 1, 2, 2, 300, 300, 300, 4}},
    {LINE_STRIP, {0, 1}, {2, 3}, {0, 1, R, 2, 3}, {}},
    {LINE_LOOP, {5, 6, 7}, {1, 2}, {5, 6, 7, R, 1, 2}, {}},
    {TRIANGLE_FAN, {0, 1, 2}, {3, 4, 5}, {0, 1, 2, R, 3, 4, 5}, {}},
    {TRIANGLES, {0, 1, 2}, {3, 4, 5}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
    {LINES, {8, 9}, {0, 1}, {8, 9, 0, 1}, {8, 9, 0, 1}},
    // Nothing to join onto, or nothing to join.
    {TRIANGLE_STRIP, {}, {3, 4, 5}, {3, 4, 5}, {3, 4, 5}},
    {QUAD_STRIP, {}, {4, 5, 6, 7}, {4, 5, 6, 7}, {4, 5, 6, 7}},
    {LINE_STRIP, {}, {2, 3}, {2, 3}, {}},
    {TRIANGLE_STRIP, {0, 1, 2}, {}, {0, 1, 2}, {0, 1, 2}},
};

// Loop, strip and fan joins without restart throw the missing extension.
void check_joins(bool restart, const char *missing = "GL_NV_primitive_restart")
{
    // Guards that the running scenario has the restart support that the expected lists assume.
    ASSERT_EQ(bool(ORV_primitive_restart), restart) << "the scenario's restart";
    for (const Join &j: joins) {
        const List &expected = restart ? j.with_restart : j.without_restart;
        Batch batch(j.type), other(j.type);
        fill(batch, j.first);
        fill(other, j.second);
        // Sampled before the join, so it can be checked against whether the join throws.
        const bool joinable = batch.can_append(j.type);
        const std::string text = thrown_text([&] { batch.append(other); });
        // A plain list joins as the batch holding it does.
        Batch listed(j.type);
        fill(listed, j.first);
        EXPECT_EQ(thrown_text([&] { listed.append_joined(j.second); }), text) << j.type;
        EXPECT_EQ(indices(listed), indices(batch)) << j.type;
        EXPECT_EQ(listed.get_data_type(), batch.get_data_type()) << j.type;
        EXPECT_EQ(listed.get_min_index(), batch.get_min_index()) << j.type;
        EXPECT_EQ(listed.get_max_index(), batch.get_max_index()) << j.type;
        EXPECT_EQ(listed.has_restart(), batch.has_restart()) << j.type;
        // An empty expected list means the join must fail: not joinable, throwing the missing
        // extension, and leaving the first batch unchanged.
        if (expected.empty()) {
            EXPECT_FALSE(joinable) << j.type;
            EXPECT_EQ(text, missing) << j.type;
            EXPECT_EQ(indices(batch), j.first);
            continue;
        }
        EXPECT_TRUE(joinable) << j.type;
        EXPECT_EQ(text, Orv::Testing::nothing_thrown);
        EXPECT_EQ(indices(batch), expected) << j.type;
        List ordinary = j.first;
        ordinary.insert(ordinary.end(), j.second.begin(), j.second.end());
        // Restart and repeated indices do not move min and max; only the two input lists do.
        EXPECT_EQ(batch.get_min_index(), *std::min_element(ordinary.begin(), ordinary.end())) << j.type;
        EXPECT_EQ(batch.get_max_index(), *std::max_element(ordinary.begin(), ordinary.end())) << j.type;
        // has_restart must be true exactly when the expected list holds a restart index of either
        // width.
        EXPECT_EQ(batch.has_restart(), std::count(expected.begin(), expected.end(), R) +
                                               std::count(expected.begin(), expected.end(), R16) >
                                           0)
            << j.type;
    }

    // Another primitive type is refused, with or without a way to join.
    Batch strips(TRIANGLE_STRIP), fan(TRIANGLE_FAN);
    fill(strips, {0, 1, 2});
    fill(fan, {3, 4, 5});
    EXPECT_FALSE(strips.can_append(TRIANGLE_FAN));
    // A refused append leaves the batch unchanged.
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { strips.append(fan); }), "Batch::append");
    EXPECT_EQ(indices(strips), (List{0, 1, 2}));

    // Appending a batch to itself appends what it held before.
    strips.append(strips);
    EXPECT_EQ(indices(strips),
              restart ? (List{0, 1, 2, R, 0, 1, 2}) : (List{0, 1, 2, 2, 0, 0, 0, 1, 2}));
}

TEST_F(BatchJoins, Restart)
{
    check_joins(true);

    // Widening turns restart indices into the wider type's.
    Batch lines(LINE_STRIP), more(LINE_STRIP);
    fill(lines, {0, 1});
    fill(more, {2, 3});
    lines.append(more);
    // 300 widens the joined batch to 16-bit and rewrites its earlier R as R16; widening to 32-bit
    // then makes it 0xFFFFFFFF, and the max stays 300 because restart indices are excluded.
    lines.append(300);
    EXPECT_EQ(lines.get_data_type(), UNSIGNED_SHORT);
    EXPECT_EQ(indices(lines), (List{0, 1, R16, 2, 3, 300}));
    lines.set_data_type(UNSIGNED_INT);
    EXPECT_EQ(indices(lines), (List{0, 1, 0xFFFFFFFF, 2, 3, 300}));
    EXPECT_EQ(lines.get_max_index(), 300u);

    // Restart indices of an appended batch stay restart indices, in the
    // type of the batch they join, also when it is the batch itself.
    Batch joined(LINE_STRIP), wide(LINE_STRIP);
    fill(joined, {0, 1});
    joined.append(more);
    fill(wide, {400, 401});
    // wide is 16-bit from 400, so joined's byte R values are copied as R16; a self-append of
    // joined stays byte-sized with max 3.
    wide.append(joined);
    EXPECT_EQ(indices(wide), (List{400, 401, R16, 0, 1, R16, 2, 3}));
    EXPECT_EQ(wide.get_max_index(), 401u);
    joined.append(joined);
    EXPECT_EQ(indices(joined), (List{0, 1, R, 2, 3, R, 0, 1, R, 2, 3}));
    EXPECT_EQ(joined.get_data_type(), UNSIGNED_BYTE);
    EXPECT_EQ(joined.get_max_index(), 3u);
}

TEST_F(BatchJoins, Degenerate)
{
    check_joins(false);
}

// GL_NV_primitive_restart is there, but not the fixed-function API that its
// enable needs: no way to restart, so strips join by degenerate indices.
TEST_F(BatchJoins, NvWithoutFixedFunction)
{
    // Joins that need restart fail here naming the legacy extension instead of the NV one.
    check_joins(false, "GL_ORV_legacy_features");
}

} // namespace
} // namespace Orv::GL
