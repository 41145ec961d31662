// What uniform values write into a block image: offsets, strides, the
// bytes they leave alone, and the bounded form blocks use. Memory only; no
// context.

#include "gl/programs/uniform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace Orv::GL {
namespace {

// Any byte still holding FILL after a store was skipped by it, for example the four padding bytes
// after each 12-byte column or element below.
constexpr unsigned char FILL = 0xAA;

using Image = std::vector<unsigned char>;

// Sets only the three layout fields these tests vary; every other field keeps whatever
// Program::UniformInfo default-constructs to.
Program::UniformInfo info_with(int array_size, int array_stride, int matrix_stride)
{
    Program::UniformInfo info;
    info.array_size = array_size;
    info.array_stride = array_stride;
    info.matrix_stride = matrix_stride;
    return info;
}

// count floats 1, 2, 3, ... from first on.
std::vector<float> counting(unsigned count, float first = 1.0f)
{
    std::vector<float> values(count);
    for (unsigned i = 0; i < count; ++i)
        values[i] = first + float(i);
    return values;
}

// The image after the floats given were put at their offsets into FILL.
Image expected_image(std::size_t size, const std::vector<std::pair<std::size_t, std::vector<float>>> &pieces)
{
    // Bytes no piece covers stay FILL, so a comparison against this image also checks that nothing
    // outside the pieces was written.
    Image image(size, FILL);
    for (const auto &[offset, floats]: pieces)
        std::memcpy(image.data() + offset, floats.data(), floats.size() * sizeof(float));
    return image;
}

TEST(UniformStore, MatrixColumnsByStride)
{
    const std::vector<float> m = counting(9);
    Image image(48, FILL);
    // With a matrix stride of 16, column c starts at c × 16, so the three 12-byte columns land at
    // 0, 16 and 32.
    UniformMatrix<float, 3, 3>(m.data()).store(info_with(1, 0, 16), image.data());
    // Bytes 12-15, 28-31 and 44-47 keep what they held.
    EXPECT_EQ(image, expected_image(48, {{0, {1, 2, 3}}, {16, {4, 5, 6}}, {32, {7, 8, 9}}}));
}

TEST(UniformStore, ArrayElementsByStride)
{
    const std::vector<float> v = counting(9);
    Image image(64, FILL);
    // Element i of the array starts at i × 16, one 12-byte vec3 each, so the layout matches the
    // matrix case above.
    UniformArray<UniformVector<float, 3>>(3, v.data()).store(info_with(3, 16, 0), image.data());
    EXPECT_EQ(image, expected_image(64, {{0, {1, 2, 3}}, {16, {4, 5, 6}}, {32, {7, 8, 9}}}));

    // Column c of element i at i × array stride + c × matrix stride.
    const std::vector<float> m = counting(32);
    Image matrices(2 * 80, FILL);
    // For example, element 1, column 2 starts at 80 + 2 × 20 = 120 and holds floats 25 to 28,
    // since 1 + 16 + 8 = 25.
    UniformArray<UniformMatrix<float, 4, 4>>(2, m.data()).store(info_with(2, 80, 20), matrices.data());
    std::vector<std::pair<std::size_t, std::vector<float>>> columns;
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned c = 0; c < 4; ++c)
            columns.push_back({i * 80 + c * 20, counting(4, float(1 + i * 16 + c * 4))});
    EXPECT_EQ(matrices, expected_image(160, columns));

    // Scalars and vectors of ints write their bytes as they are.
    const int ints[] = {-1, 7, 1 << 30};
    Image int_image(16, FILL);
    UniformArray<UniformScalar<int>>(3, ints).store(info_with(3, 4, 0), int_image.data());
    EXPECT_EQ(std::memcmp(int_image.data(), ints, sizeof(ints)), 0);
    // A stride of 4 packs the three ints into bytes 0 to 11, so byte 12 still holding FILL shows
    // the store stopped after the value's own count.
    EXPECT_EQ(int_image[12], FILL);
}

TEST(UniformStore, EmptyArrayStoresNothing)
{
    Image image(16, FILL);
    // The info claims four elements but the value holds none, so neither store may write anything
    // or read through the null pointer.
    const UniformArray<UniformVector<float, 4>> empty(0, nullptr);
    empty.store(info_with(4, 16, 0), image.data());
    empty.store_within(info_with(4, 16, 0), image.data(), image.size());
    EXPECT_EQ(image, Image(16, FILL));
    EXPECT_EQ(empty.size(), 0u);
}

TEST(UniformStore, ClonesAreDeepAndOfTheSameType)
{
    const std::vector<float> v = counting(8);
    auto source = std::make_unique<UniformArray<UniformVector<float, 2>>>(4, v.data());
    // Freeing the source next means the copy's reads would touch freed memory if it shared the
    // source's floats.
    const std::unique_ptr<Uniform> copy(source->clone());
    source.reset();
    // ASan would see a read of the freed block.
    auto *array = dynamic_cast<UniformArray<UniformVector<float, 2>> *>(copy.get());
    ASSERT_NE(array, nullptr);
    Image image(32, FILL);
    // Four vec2 at a stride of 8 leave no gaps, so all eight floats land as one run at offset 0.
    array->store(info_with(4, 8, 0), image.data());
    EXPECT_EQ(image, expected_image(32, {{0, v}}));

    const UniformScalar<int> scalar(42);
    const std::unique_ptr<Uniform> scalar_copy(scalar.clone());
    auto *typed = dynamic_cast<UniformScalar<int> *>(scalar_copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->get_value(), 42);
    const std::unique_ptr<Uniform> matrix_copy(UniformMatrix<float, 2, 2>(v.data()).clone());
    using Matrix2 = UniformMatrix<float, 2, 2>;
    EXPECT_NE(dynamic_cast<Matrix2 *>(matrix_copy.get()), nullptr);
}

// The bounded store: the member's element count, and only whole pieces
// inside the room.
TEST(UniformStore, WithinRoom)
{
    const std::vector<float> v = counting(20);
    struct Case {
        const char *what;
        std::unique_ptr<Uniform> value;
        Program::UniformInfo info;
        std::size_t room;
        std::vector<std::pair<std::size_t, std::vector<float>>> written;
    };
    // The first case writes only info.array_size (2) vec4 elements, 32 bytes. The second writes
    // one element when array_size is 0. The third fails because its third vec3 would end at byte
    // 44, one past the room of 43. In the fourth, column 2 would end at 48, past 40. The fifth
    // needs 16 bytes but the room is 15, and the sixth fits exactly, 4 in 4.
    Case cases[] = {
        {"five vec4 into a member of two", std::make_unique<UniformArray<UniformVector<float, 4>>>(5, v.data()),
         info_with(2, 16, 0), 80, {{0, counting(8)}}},
        {"array into a member with no element count", std::make_unique<UniformArray<UniformScalar<float>>>(3, v.data()),
         info_with(0, 4, 0), 80, {{0, {1}}}},
        {"third element past the room", std::make_unique<UniformArray<UniformVector<float, 3>>>(3, v.data()),
         info_with(3, 16, 0), 43, {{0, {1, 2, 3}}, {16, {4, 5, 6}}}},
        {"mat4 whose last columns do not fit", std::make_unique<UniformMatrix<float, 4, 4>>(v.data()),
         info_with(1, 0, 16), 40, {{0, {1, 2, 3, 4}}, {16, {5, 6, 7, 8}}}},
        {"vec4 one byte too long", std::make_unique<UniformVector<float, 4>>(v.data()), info_with(1, 0, 0), 15, {}},
        {"scalar that just fits", std::make_unique<UniformScalar<float>>(9.5f), info_with(1, 0, 0), 4, {{0, {9.5f}}}},
    };
    for (const Case &c: cases) {
        // The image is 80 bytes even when the room is smaller, so bytes between the room and the
        // end must also stay FILL.
        Image image(80, FILL);
        c.value->store_within(c.info, image.data(), c.room);
        EXPECT_EQ(image, expected_image(80, c.written)) << c.what;
    }
}

} // namespace
} // namespace Orv::GL
