// Objects sharing one buffer: chain offsets, uploads with growth, and the
// mapped updater copying on another thread. Each test is a scenario of its
// own; the upload tests run with direct state access and without.

#include "buffer_testing.h"

#include "gl/bufferable.h"
#include "gl/exceptions.h"
#include "gl/extensions/arb_map_buffer_range.h"
#include "gl/extensions/arb_vertex_buffer_object.h"
#include "support/thrown.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace Orv::GL {
namespace {

using Orv::Testing::CallLog;
using Orv::Testing::nothing_thrown;
using Orv::Testing::thrown_text;
using Testing::Bytes;
using Testing::contents;

// Bytes of one value, with the alignment given; counts its moves and its
// uploads into the buffer.
class Blob: public Bufferable {
public:
    explicit Blob(unsigned size, unsigned alignment = 1, unsigned char fill = 0)
        : bytes(size, fill), alignment(alignment) {}

    // New contents: the object and those behind it may move.
    void assign(unsigned size, unsigned char fill)
    {
        bytes.assign(size, fill);
        mark_dirty();
        update_offset();
    }

    unsigned get_data_size() const override { return unsigned(bytes.size()); }
    const void *get_data_pointer() const override { return bytes.data(); }
    unsigned get_alignment() const override { return alignment; }

    Bytes bytes;
    unsigned alignment;
    int moves = 0;
    int uploads = 0;

protected:
    void location_changed() override { ++moves; }
    void upload_data(void *target) override
    {
        if (!target)
            ++uploads;
        Bufferable::upload_data(target);
    }
};

// A chain of blobs in one buffer, in order.
struct Chain {
    std::vector<std::unique_ptr<Blob>> blobs;

    Chain(Buffer &buffer, const std::vector<std::pair<unsigned, unsigned>> &sizes_and_alignments)
    {
        unsigned char fill = 'a';
        for (const auto &[size, alignment]: sizes_and_alignments) {
            blobs.push_back(std::make_unique<Blob>(size, alignment, fill++));
            blobs.back()->use_buffer(&buffer, blobs.size() > 1 ? blobs[blobs.size() - 2].get() : nullptr);
        }
    }
    Blob &operator[](std::size_t i) { return *blobs[i]; }

    std::vector<unsigned> offsets() const
    {
        std::vector<unsigned> result;
        for (const auto &b: blobs)
            result.push_back(b->get_offset());
        return result;
    }
    void update_all()
    {
        for (auto &b: blobs)
            b->update_buffer();
    }
    // What the buffer should hold where the blobs lie.
    void expect_in(const Buffer &buffer, std::initializer_list<std::size_t> which)
    {
        const Bytes held = contents(buffer);
        for (std::size_t i: which) {
            const Blob &b = *blobs[i];
            ASSERT_LE(b.get_offset() + b.get_data_size(), held.size()) << "blob " << i;
            EXPECT_EQ(Bytes(held.begin() + b.get_offset(), held.begin() + b.get_offset() + b.get_data_size()),
                      b.bytes)
                << "blob " << i;
        }
    }
};

using BufferableChain = Testing::Named;

TEST_F(BufferableChain, Offsets)
{
    struct Case {
        std::vector<std::pair<unsigned, unsigned>> blobs;
        std::vector<unsigned> offsets;
    };
    const Case cases[] = {
        // An UNSIGNED_BYTE batch of 3, then UNSIGNED_SHORT or UNSIGNED_INT.
        {{{3, 1}, {2, 2}}, {0, 4}},
        {{{3, 1}, {4, 4}}, {0, 4}},
        {{{3, 1}, {6, 2}, {4, 4}}, {0, 4, 12}},
        // Behind an empty predecessor: its offset, rounded up.
        {{{3, 1}, {0, 4}, {1, 8}}, {0, 4, 8}},
        {{{0, 4}, {4, 4}}, {0, 0}},
        {{{5, 1}, {1, 3}}, {0, 6}},
        {{{5, 1}, {1, 0}}, {0, 5}},
    };
    Buffer buffer(ARRAY_BUFFER);
    for (const Case &c: cases) {
        Chain chain(buffer, c.blobs);
        EXPECT_EQ(chain.offsets(), c.offsets) << "case " << (&c - cases);
    }
}

TEST_F(BufferableChain, Links)
{
    Buffer buffer(ARRAY_BUFFER), other(ARRAY_BUFFER);
    Chain chain(buffer, {{3, 1}, {4, 4}, {4, 4}, {4, 4}});
    EXPECT_EQ(chain[1].get_prev(), &chain[0]);
    EXPECT_EQ(chain[1].get_next(), &chain[2]);
    chain.update_all();
    for (auto &b: chain.blobs) {
        EXPECT_FALSE(b->is_dirty());
        b->moves = 0;
    }

    // Growing the first moves the rest, each once.
    chain[0].assign(9, 'A');
    EXPECT_EQ(chain.offsets(), (std::vector<unsigned>{0, 12, 16, 20}));
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(chain[i].is_dirty()) << i;
        EXPECT_EQ(chain[i].moves, i ? 1 : 0) << i;
    }

    // A predecessor elsewhere, or the object itself, changes nothing.
    Blob outside(4);
    outside.use_buffer(&other);
    for (Bufferable *predecessor: {static_cast<Bufferable *>(&outside), static_cast<Bufferable *>(&chain[2])}) {
        EXPECT_EQ(thrown_text<std::invalid_argument>([&] { chain[2].use_buffer(&buffer, predecessor); }),
                  "Bufferable::use_buffer");
        EXPECT_EQ(chain[2].get_buffer(), &buffer);
        EXPECT_EQ(chain[2].get_prev(), &chain[1]);
        EXPECT_EQ(chain[2].get_next(), &chain[3]);
        EXPECT_EQ(chain[1].get_next(), &chain[2]);
    }
    EXPECT_EQ(thrown_text<std::invalid_argument>([&] { chain[2].use_buffer(&other, &chain[1]); }),
              "Bufferable::use_buffer");

    // Leaving closes the gap; with a null buffer the object lies alone at 0.
    chain[1].use_buffer(nullptr);
    EXPECT_EQ(chain[1].get_buffer(), nullptr);
    EXPECT_EQ(chain[1].get_offset(), 0u);
    EXPECT_TRUE(chain[1].is_dirty());
    EXPECT_EQ(chain[1].get_prev(), nullptr);
    EXPECT_EQ(chain[1].get_next(), nullptr);
    EXPECT_EQ(chain[0].get_next(), &chain[2]);
    EXPECT_EQ(chain[2].get_prev(), &chain[0]);
    EXPECT_EQ(chain[2].get_offset(), 12u);
    EXPECT_EQ(chain[3].get_offset(), 16u);

    // Moving within the chain: behind the last.
    chain[0].use_buffer(&buffer, &chain[3]);
    EXPECT_EQ(chain[2].get_prev(), nullptr);
    EXPECT_EQ(chain[2].get_offset(), 0u);
    EXPECT_EQ(chain[3].get_offset(), 4u);
    EXPECT_EQ(chain[0].get_offset(), 8u);
    EXPECT_EQ(chain[3].get_next(), &chain[0]);

    // unlink keeps offset and flag; destruction closes the gap.
    chain[3].unlink();
    EXPECT_EQ(chain[3].get_buffer(), nullptr);
    EXPECT_EQ(chain[3].get_offset(), 4u);
    EXPECT_EQ(chain[0].get_offset(), 4u);
    EXPECT_EQ(chain[2].get_next(), &chain[0]);
    chain.blobs[2].reset();
    EXPECT_EQ(chain[0].get_prev(), nullptr);
    EXPECT_EQ(chain[0].get_offset(), 0u);

    // Nowhere to upload to.
    EXPECT_EQ(thrown_text<invalid_operation>([&] { chain[1].update_buffer(); }), "Bufferable::update_buffer");
    EXPECT_EQ(thrown_text<invalid_operation>([&] { chain[1].refresh_async(); }), "Bufferable::refresh_async");
}

// The buffer grows to the chain's end; the clean objects on both sides come
// back into the new storage, the dirty ones wait for their own update. With
// binding, the other buffer bound to the type stays bound.
ORV_BUFFER_TEST(Bufferables, GrowthUploadsCleanNeighbours)
{
    Buffer buffer(ARRAY_BUFFER), elsewhere(ARRAY_BUFFER);
    elsewhere.bind_to(ARRAY_BUFFER);
    Chain chain(buffer, {{4, 1}, {4, 1}, {4, 1}, {4, 1}, {4, 1}});
    CallLog log;
    ASSERT_TRUE(ORV_GL_WATCH(log, glBindBuffer));
    chain[0].update_buffer();
    EXPECT_EQ(buffer.get_size(), 20u);
    EXPECT_EQ(chain[1].uploads, 0) << "dirty ones are left to themselves";
    chain.update_all();
    chain.expect_in(buffer, {0, 1, 2, 3, 4});

    // Storage lost behind the chain's back (a reallocation elsewhere) and a
    // change of the fourth that moves nothing.
    buffer.data(4, nullptr);
    chain[3].assign(4, 'D');
    for (auto &b: chain.blobs)
        b->uploads = 0;
    log.clear();
    chain[2].update_buffer();
    EXPECT_EQ(buffer.get_size(), 20u);
    const int uploads[] = {1, 1, 1, 0, 1};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(chain[i].uploads, uploads[i]) << i;
    EXPECT_TRUE(chain[3].is_dirty());
    EXPECT_FALSE(chain[4].is_dirty());
    chain.expect_in(buffer, {0, 1, 2, 4});
    chain[3].update_buffer();
    chain.expect_in(buffer, {0, 1, 2, 3, 4});

    EXPECT_EQ(Buffer::current(ARRAY_BUFFER), &elsewhere);
    EXPECT_EQ(Testing::bound_name(GL_ARRAY_BUFFER_BINDING), elsewhere.get_id());
    // Bound once for the whole update, then restored.
    EXPECT_EQ(log.count("glBindBuffer"), named ? 0 : 4);
}

ORV_BUFFER_TEST(Bufferables, AsyncUpdater)
{
    Buffer buffer(ARRAY_BUFFER);
    Chain chain(buffer, {{4, 1}, {4, 4}, {4, 4}});
    chain.update_all();
    {
        CallLog log;
        ORV_GL_WATCH(log, glMapBufferRange);
        ORV_GL_WATCH(log, glMapNamedBufferRange);
        EXPECT_EQ(chain[0].refresh_async(), nullptr);
        EXPECT_EQ(log.text(), "") << "a clean object maps nothing";
    }

    // The middle and last change; the first stays as it is in the buffer.
    chain[1].assign(4, 'B');
    chain[2].assign(4, 'C');
    auto updater = chain[1].refresh_async();
    ASSERT_NE(updater, nullptr);
    std::thread([&] { updater->upload_data(); }).join();
    updater.reset();
    for (auto &b: chain.blobs)
        EXPECT_FALSE(b->is_dirty());
    chain.expect_in(buffer, {0, 1, 2});

    // A new object past the end grows the buffer: everything is copied.
    Blob last(8, 8, 'z');
    last.use_buffer(&buffer, &chain[2]);
    updater = last.refresh_async();
    EXPECT_EQ(buffer.get_size(), 24u);
    std::thread([&] { updater->upload_data(); }).join();
    updater.reset();
    chain.expect_in(buffer, {0, 1, 2});
    const Bytes held = contents(buffer);
    EXPECT_EQ(Bytes(held.begin() + 16, held.end()), Bytes(8, 'z'));
    EXPECT_FALSE(last.is_dirty());
}

} // namespace
} // namespace Orv::GL
