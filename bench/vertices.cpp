// Building vertices and index batches, each against a plain loop that
// writes the same data into a std::vector:
// - 1,000,000 VERTEX3, NORMAL3, TEXCOORD2, COLOR4_UBYTE vertices through a
//   VertexArrayBuilder with a rotation on its matrix, against the same
//   words and matrix products pushed into a std::vector<float>;
// - 3,000,000 indices appended to a Batch one by one and as one list,
//   against pushes into a std::vector<std::uint32_t>.
// Neither needs a GL context: these formats and appends make no GL call.
// Freed memory stays with the allocator, and each benchmark runs once before
// it is timed, so that the iterations measured reuse mapped pages: on a
// virtual machine the page faults of a first run can cost more than the
// work.
#include "gl/batch.h"
#include "gl/matrix.h"
#include "gl/vertex_array.h"
#include "gl/vertex_array_builder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Orv::GL::Matrix;

constexpr unsigned vertex_count = 1000000;
constexpr unsigned index_count = 3000000;

const Matrix transform = Matrix::translation(1.0f, 2.0f, 3.0f) * Matrix::rotation(0.5f, {0.0f, 1.0f, 0.0f});

[[maybe_unused]] const bool pages_kept = [] {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    return true;
}();

// Runs build once untimed, then once per iteration.
template<class F>
void measure(benchmark::State &state, unsigned items, F &&build)
{
    build();
    for (auto _: state)
        build();
    state.SetItemsProcessed(state.iterations() * items);
}

// Keeps what a run wrote.
void keep(const void *data)
{
    benchmark::DoNotOptimize(data);
    benchmark::ClobberMemory();
}

void BM_VertexArrayBuilder(benchmark::State &state)
{
    measure(state, vertex_count, [] {
        Orv::GL::VertexArray array((Orv::GL::VERTEX3, Orv::GL::NORMAL3, Orv::GL::TEXCOORD2, Orv::GL::COLOR4_UBYTE));
        Orv::GL::VertexArrayBuilder builder(array);
        builder.matrix.load(transform);
        for (unsigned i = 0; i < vertex_count; ++i) {
            const float f = float(i) * 0.001f;
            builder.normal(0.0f, f, 1.0f);
            builder.texcoord(f, 1.0f - f);
            builder.color(f, 0.5f, 0.25f);
            builder.vertex(f, 2.0f * f, 3.0f);
        }
        keep(array.get_data());
    });
}

// M × (x, y, z, w), as the builder computes it.
void multiply(const Matrix &m, const float (&v)[4], float (&out)[4])
{
    for (unsigned r = 0; r < 4; ++r)
        out[r] = m(r, 0) * v[0] + m(r, 1) * v[1] + m(r, 2) * v[2] + m(r, 3) * v[3];
}

std::uint32_t channel(float c)
{
    const float v = c * 255.0f;
    return v > 0.0f ? (v >= 255.0f ? 255u : std::uint32_t(v)) : 0u;
}

void BM_PlainVertexLoop(benchmark::State &state)
{
    measure(state, vertex_count, [] {
        std::vector<float> words;
        for (unsigned i = 0; i < vertex_count; ++i) {
            const float f = float(i) * 0.001f;
            float normal[4], position[4];
            multiply(transform, {0.0f, f, 1.0f, 0.0f}, normal);
            multiply(transform, {f, 2.0f * f, 3.0f, 1.0f}, position);
            const std::uint32_t rgba = channel(f) | channel(0.5f) << 8 | channel(0.25f) << 16 | 255u << 24;
            float colour;
            std::memcpy(&colour, &rgba, sizeof colour);
            words.insert(words.end(), {position[0], position[1], position[2], normal[0], normal[1], normal[2], f,
                                       1.0f - f, colour});
        }
        keep(words.data());
    });
}

void BM_BatchOneByOne(benchmark::State &state)
{
    measure(state, index_count, [] {
        Orv::GL::Batch batch(Orv::GL::TRIANGLES);
        for (unsigned i = 0; i < index_count; ++i)
            batch.append(i);
        keep(batch.get_data_pointer());
    });
}

void BM_BatchList(benchmark::State &state)
{
    std::vector<unsigned> list(index_count);
    for (unsigned i = 0; i < index_count; ++i)
        list[i] = i;
    measure(state, index_count, [&list] {
        Orv::GL::Batch batch(Orv::GL::TRIANGLES);
        batch.append(list);
        keep(batch.get_data_pointer());
    });
}

void BM_PlainIndexPushes(benchmark::State &state)
{
    measure(state, index_count, [] {
        std::vector<std::uint32_t> indices;
        for (unsigned i = 0; i < index_count; ++i)
            indices.push_back(i);
        keep(indices.data());
    });
}

BENCHMARK(BM_VertexArrayBuilder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainIndexPushes)->Unit(benchmark::kMillisecond);

} // namespace
