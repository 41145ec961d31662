/*
 * Tests ZlibCompressed as a stream layered on another stream. Reads decode zlib data held in a
 * Memory or StringFile, and writes are checked by inflating the bytes that reached the StringFile
 * or file below. Expectations are built with zlib's one-shot compress2 and uncompress, so they
 * never go through the class under test. The cases cover piecewise reads and writes, junk and
 * truncated input, a stream below with nothing yet to give, flushing, the accepted modes and
 * levels, and what destruction leaves behind.
 */
#include "io/exceptions.h"
#include "io/file.h"
#include "io/memory.h"
#include "io/zlib_compressed.h"
#include "test_streams.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace Orv::IO;
using OrvTest::StringFile;
using OrvTest::thrown_text;

// size starts at compressBound, the largest possible output for this input, and compress2
// overwrites it with the count actually written, which the resize keeps; level 9 unless given.
std::string compress_text(const std::string &text, int level = 9)
{
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(text.data()),
              text.size(), level);
    out.resize(size);
    return out;
}

// size is only the output capacity: if the data inflates to more, or is not a complete stream, the
// result is the text "zlib code N" instead of data, so any comparison with the expected text fails
// visibly.
std::string uncompress_text(const std::string &data, std::size_t size)
{
    std::string out(size, '\0');
    uLongf n = size;
    const int code = uncompress(reinterpret_cast<Bytef *>(out.data()), &n,
                                reinterpret_cast<const Bytef *>(data.data()), data.size());
    if (code != Z_OK)
        return "zlib code " + std::to_string(code);
    out.resize(n);
    return out;
}

// Text that compresses, but not to nothing.
std::string sample(int n)
{
    std::string s;
    unsigned x = 1;
    // A fixed-seed linear congruential step, so the same n always gives the same text; bits 16 and
    // up, taken mod 8, pick one of the eight letters 'a' to 'h'.
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        s += static_cast<char>('a' + (x >> 16) % 8);
    }
    return s;
}

TEST(ZlibCompressed, ReadsHello)
{
    const std::string packed = compress_text("hello");
    Memory m(packed.data(), static_cast<unsigned>(packed.size()));
    ZlibCompressed z(m, M_READ, 9);
    EXPECT_EQ(z.get_mode(), M_READ);
    char buf[16];
    // All 5 bytes come back in one read of 16, but eof stays false until a read actually meets the
    // end.
    EXPECT_EQ(z.read(buf, 16), 5u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_FALSE(z.eof());
    // Only this read, which finds the stream's end, sets the flag; later reads and get keep
    // reporting the end.
    EXPECT_EQ(z.read(buf, 16), 0u);
    EXPECT_TRUE(z.eof());
    EXPECT_EQ(z.read(buf, 16), 0u);
    EXPECT_EQ(z.get(), -1);
}

TEST(ZlibCompressed, ReadsInPieces)
{
    const std::string text = sample(100000);
    const std::string packed = compress_text(text);
    Memory m(packed.data(), static_cast<unsigned>(packed.size()));
    ZlibCompressed z(m, 9);
    std::string got;
    char buf[5000];
    // step runs 1, 7, 49, 343, 2401, 1810, ...; 4999 is prime, so step is never 0, and it stays
    // below the 5000-byte buffer. The final read returns 0 and appends nothing.
    for (unsigned step = 1; !z.eof(); step = step * 7 % 4999)
        got.append(buf, z.read(buf, step));
    EXPECT_EQ(got, text);

    // Lines come through the default getline.
    const std::string lines = compress_text("one\ntwo\n");
    Memory ml(lines.data(), static_cast<unsigned>(lines.size()));
    ZlibCompressed zl(ml, M_READ, 9);
    std::string line;
    EXPECT_TRUE(zl.getline(line));
    EXPECT_EQ(line, "one");
    EXPECT_TRUE(zl.getline(line));
    EXPECT_EQ(line, "two");
    EXPECT_FALSE(zl.getline(line));
}

TEST(ZlibCompressed, DataAfterTheEndStaysBelow)
{
    // Trailing bytes after a complete zlib stream are neither returned as data nor reported as an
    // error: the reader stops at the stream's end.
    const std::string packed = compress_text("abc") + "rest";
    Memory m(packed.data(), static_cast<unsigned>(packed.size()));
    ZlibCompressed z(m, M_READ, 9);
    char buf[16];
    EXPECT_EQ(z.read(buf, 16), 3u);
    EXPECT_EQ(z.read(buf, 16), 0u);
    EXPECT_TRUE(z.eof());
}

TEST(ZlibCompressed, BadData)
{
    const std::string junk = "this is not zlib data";
    Memory m(junk.data(), static_cast<unsigned>(junk.size()));
    ZlibCompressed z(m, M_READ, 9);
    char buf[16];
    try {
        z.read(buf, 16);
        FAIL() << "no exception";
    } catch (const zlib_error &e) {
        // The error carries the failing zlib call's name with its message, and zlib's own code.
        EXPECT_STREQ(e.what(), "inflate: data error");
        EXPECT_EQ(e.code, Z_DATA_ERROR);
    }
}

TEST(ZlibCompressed, DataCutShort)
{
    const std::string text = sample(5000);
    const std::string packed = compress_text(text);
    // Cuts run from no input at all to one byte short of the whole. A stream below that ends early
    // must throw a buffer error rather than look like a normal end.
    for (std::size_t cut: {std::size_t(0), std::size_t(1), packed.size() / 2, packed.size() - 1}) {
        Memory m(packed.data(), static_cast<unsigned>(cut));
        ZlibCompressed z(m, M_READ, 9);
        std::string got;
        char buf[100];
        try {
            for (unsigned n; (n = z.read(buf, sizeof buf));)
                got.append(buf, n);
            ADD_FAILURE() << "no exception at " << cut;
        } catch (const zlib_error &e) {
            EXPECT_STREQ(e.what(), "inflate: buffer error") << cut;
        }
        // Whatever was decoded before the throw is a prefix of the text; at cut 0 it is empty.
        EXPECT_EQ(got, text.substr(0, got.size()));
        EXPECT_FALSE(z.eof());
    }
}

// A stream below that has nothing yet: reading returns 0 without the flag.
class Waiting: public StringFile {
public:
    using StringFile::StringFile;
    // Bytes of data readable so far; reads beyond this return 0 without setting eof, unlike
    // StringFile at the real end of its data.
    std::size_t available = 0;

protected:
    unsigned do_read(char *buffer, unsigned size) override
    {
        const std::size_t left = available > pos ? available - pos : 0;
        if (left == 0)
            return 0;
        // The request is clamped to what is available, so the base read never passes the available
        // bytes.
        return StringFile::do_read(buffer, static_cast<unsigned>(std::min<std::size_t>(size, left)));
    }
};

TEST(ZlibCompressed, NothingAvailableYet)
{
    const std::string text = sample(3000);
    Waiting w(compress_text(text), M_READ);
    ZlibCompressed z(w, M_READ, 9);
    char buf[4000];
    // With nothing available the read returns 0 and eof stays false, so a later read can still
    // continue the stream.
    EXPECT_EQ(z.read(buf, 4000), 0u);
    EXPECT_FALSE(z.eof());
    std::string got;
    // Half the compressed bytes give a partial text; the 4000-byte buffer holds the whole
    // 3000-byte text, so each read can return everything decodable so far.
    w.available = w.data.size() / 2;
    got.append(buf, z.read(buf, 4000));
    EXPECT_LT(got.size(), text.size());
    w.available = w.data.size();
    got.append(buf, z.read(buf, 4000));
    EXPECT_EQ(got, text);
}

TEST(ZlibCompressed, WritesACompleteStream)
{
    StringFile below;
    {
        // Each stream sits in its own block, so its destructor finishes the zlib stream before the
        // bytes below are inflated.
        ZlibCompressed z(below, M_WRITE, 9);
        EXPECT_EQ(z.write("hello", 5), 5u);
    }
    EXPECT_EQ(uncompress_text(below.data, 100), "hello");

    const std::string text = sample(200000);
    StringFile big;
    {
        ZlibCompressed z(big, M_WRITE, 6);
        // Chunk sizes run 1, 5, 25, 125, 625, 124, ...; 3001 is prime, so no step is 0, and the
        // last chunk is cut to what remains. Every write must accept its whole chunk.
        for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 5 % 3001)
            EXPECT_EQ(z.write(text.data() + at, static_cast<unsigned>(std::min(step, text.size() - at))),
                      std::min(step, text.size() - at));
    }
    EXPECT_EQ(uncompress_text(big.data, text.size() + 1), text);

    // An empty stream too.
    StringFile none("", M_WRITE);
    {
        // This constructor takes the mode of the stream below, here M_WRITE; destroying it with
        // nothing written still writes a valid empty stream.
        ZlibCompressed z(none, 9);
    }
    EXPECT_EQ(uncompress_text(none.data, 10), "");
}

TEST(ZlibCompressed, FlushMakesEverythingDecodable)
{
    const std::string text = sample(300000);
    StringFile below("", M_WRITE);
    ZlibCompressed z(below, 9);
    z.write(text.data(), static_cast<unsigned>(text.size()));
    z.flush();
    z.flush(); // nothing new: no error
    // Everything so far inflates without the end of the stream.
    z_stream s{};
    inflateInit(&s);
    std::string out(text.size() + 10, '\0');
    s.next_in = reinterpret_cast<Bytef *>(below.data.data());
    s.avail_in = static_cast<uInt>(below.data.size());
    s.next_out = reinterpret_cast<Bytef *>(out.data());
    s.avail_out = static_cast<uInt>(out.size());
    // Z_OK rather than Z_STREAM_END: the stream is not finished, yet total_out shows that every
    // written byte already came through.
    EXPECT_EQ(inflate(&s, Z_SYNC_FLUSH), Z_OK);
    EXPECT_EQ(s.total_out, text.size());
    out.resize(s.total_out);
    EXPECT_EQ(out, text);
    inflateEnd(&s);
    // A seek of the stream below flushes too.
    z.write("more", 4);
    const std::size_t before = below.data.size();
    // StringFile::seek emits signal_flush_required, which the ZlibCompressed answers by flushing
    // "more" to the stream below, so the data grows.
    below.seek(0, S_END);
    EXPECT_GT(below.data.size(), before);
}

TEST(ZlibCompressed, OverAnAppendingFile)
{
    OrvTest::TempDir dir;
    const std::string text = sample(50000);
    {
        File f(dir / "f", M_WRITE | M_APPEND);
        ZlibCompressed z(f, 9);
        for (std::size_t at = 0; at < text.size(); at += 777) {
            z.write(text.data() + at, static_cast<unsigned>(std::min<std::size_t>(777, text.size() - at)));
            // at is always a multiple of 777 = 7 * 111, so this flushes after every chunk; the
            // file must still hold one stream that decodes whole.
            if (at % 7 == 0)
                z.flush();
        }
    }
    EXPECT_EQ(uncompress_text(OrvTest::slurp(dir / "f"), text.size()), text);
}

TEST(ZlibCompressed, BelowTakesNothing)
{
    StringFile below;
    // do_write then accepts no bytes, so compressed output can only build up inside the
    // ZlibCompressed.
    below.write_limit = 0;
    ZlibCompressed z(below, M_WRITE, 0);
    const std::string text = sample(300000);
    // Level 0 stores: once zlib's own buffers are full, the output has
    // nowhere to go.
    EXPECT_LT(z.write(text.data(), static_cast<unsigned>(text.size())), text.size());
}

TEST(ZlibCompressed, Modes)
{
    char store[4];
    Memory wo(store, 4, M_WRITE);
    Memory ro("abc", 3);
    StringFile rw;
    // The message names the mode that the stream below cannot give: read on a write-only Memory,
    // write on a read-only one.
    EXPECT_EQ(thrown_text([&] { ZlibCompressed z(wo, M_READ, 9); }), "read");
    EXPECT_EQ(thrown_text([&] { ZlibCompressed z(ro, M_WRITE, 9); }), "write");
    // Read-write is refused even over a read-write stream, both when asked for and when taken from
    // the stream below.
    EXPECT_EQ(thrown_text([&] { ZlibCompressed z(rw, M_RDWR, 9); }), "read-write");
    EXPECT_EQ(thrown_text([&] { ZlibCompressed z(rw, 9); }), "read-write");
    EXPECT_THROW(ZlibCompressed(wo, M_READ, 9), invalid_access);
    // zlib levels run from 0 to 9, so 10 fails in deflateInit.
    EXPECT_EQ(thrown_text([&] { ZlibCompressed z(rw, M_WRITE, 10); }), "deflateInit: stream error");
    ZlibCompressed w(rw, M_WRITE | M_APPEND, 9);
    // M_APPEND is dropped: the mode reports plain M_WRITE.
    EXPECT_EQ(w.get_mode(), M_WRITE);
    char c;
    EXPECT_EQ(thrown_text([&] { w.read(&c, 1); }), "read");
    ZlibCompressed r(ro, 9);
    EXPECT_EQ(thrown_text([&] { r.write("x", 1); }), "write");
    EXPECT_EQ(thrown_text([&] { r.set_block(true); }), "ZlibCompressed::set_block");
    EXPECT_EQ(thrown_text([&] { r.set_inherit(true); }), "ZlibCompressed::set_inherit");
    EXPECT_EQ(thrown_text([&] { r.get_handle(M_READ); }), "ZlibCompressed::get_handle");
    // w is still alive over rw, so rw's signal still has a connection.
    EXPECT_FALSE(rw.signal_flush_required.empty());
}

TEST(ZlibCompressed, ForgetsTheStreamBelowWhenDestroyed)
{
    StringFile below;
    auto z = std::make_unique<ZlibCompressed>(below, M_WRITE, 9);
    z.reset();
    // Destruction disconnects from the stream below's signal and still writes the stream's end, so
    // data is not empty though nothing was written.
    EXPECT_TRUE(below.signal_flush_required.empty());
    EXPECT_FALSE(below.data.empty());
}

} // namespace
