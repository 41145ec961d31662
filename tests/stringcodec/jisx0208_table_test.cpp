/*
 * Checks the JIS X 0208 table against spot values and against itself: every ku-ten entry must map
 * back from its code point and survive the JIS X 0208 and ISO-2022-JP codecs, and the reverse
 * table must be sorted and end in a zero row. Where perl with Encode is installed,
 * tools/jisx0208_table.pl must reproduce the committed table source byte for byte.
 */
#include "codec_testing.h"

#include "stringcodec/iso2022jp.h"
#include "stringcodec/jisx0208.h"
#include "stringcodec/jisx0208_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using namespace Orv::StringCodec;
using codec_testing::u;

TEST(JisX0208Table, SpotValues)
{
    struct Case {
        std::uint16_t ku, ten;
        unichar c;
    };
    // A position within 1 to 94 with no character gives 0; a ku or ten outside that range gives
    // no_char.
    const Case cases[] = {
        {1, 1, 0x3000},  {1, 32, 0x005C}, {1, 33, 0x301C}, {1, 34, 0x2016},
        {1, 61, 0x2212}, {4, 1, 0x3041},  {16, 1, 0x4E9C}, {84, 6, 0x7199},
        {9, 1, 0},       {84, 7, 0},      {94, 94, 0},
        {0, 1, no_char}, {1, 0, no_char}, {95, 1, no_char}, {1, 95, no_char},
    };
    for (const Case &c: cases)
        EXPECT_EQ(u(jisx0208_to_ucs({c.ku, c.ten})), u(c.c)) << c.ku << "-" << c.ten;

    // 0x14E9C has the low 16 bits of the entry U+4E9C, so a lookup that kept only those bits would
    // find it.
    for (unichar c: {0x0041u, 0xFF3Cu, 0xFFFFu, 0x10000u, 0x4E9C + 0x10000u}) {
        const KuTen p = ucs_to_jisx0208(c);
        EXPECT_FALSE(p) << u(c);
        EXPECT_EQ(p.ku, 0) << u(c);
        EXPECT_EQ(p.ten, 0) << u(c);
    }
}

TEST(JisX0208Table, EveryEntryRoundTrips)
{
    ustring all;
    std::string all_bytes;
    for (std::uint16_t ku = 1; ku <= 94; ++ku) {
        for (std::uint16_t ten = 1; ten <= 94; ++ten) {
            const unichar c = jisx0208_to_ucs({ku, ten});
            if (c == 0)
                continue;
            all += c;
            // A ku-ten pair is written as 0x20 plus each number: 16-1 is 30 21, which the decoder
            // test reads as U+4E9C.
            all_bytes += static_cast<char>(0x20 + ku);
            all_bytes += static_cast<char>(0x20 + ten);
            const KuTen p = ucs_to_jisx0208(c);
            ASSERT_TRUE(p.ku == ku && p.ten == ten) << ku << "-" << ten << " " << u(c);
        }
    }
    EXPECT_EQ(all.size(), 6879u);

    JisX0208::Encoder encoder;
    JisX0208::Decoder decoder;
    EXPECT_TRUE(encode(encoder, all) == all_bytes);
    EXPECT_TRUE(decode(decoder, all_bytes) == all);
    Iso2022Jp::Encoder mail_encoder;
    Iso2022Jp::Decoder mail_decoder;
    EXPECT_TRUE(decode(mail_decoder, encode(mail_encoder, all)) == all);

    // Strictly ascending first columns also mean that no code point has two entries.
    for (unsigned i = 1; i < jisx0208::count; ++i)
        ASSERT_LT(jisx0208::reverse[i - 1][0], jisx0208::reverse[i][0]) << i;
    EXPECT_EQ(jisx0208::reverse[jisx0208::count][0], 0);
    EXPECT_EQ(jisx0208::reverse[jisx0208::count][1], 0);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(JisX0208Table, GeneratorReproducesTheCommittedTable)
{
    // std::system returns nonzero when perl is missing or has no jis0208-raw mapping; the test is
    // then skipped, not failed.
    if (std::system("perl -MEncode -e 'Encode::find_encoding(q(jis0208-raw)) or exit 1' "
                    ">/dev/null 2>&1") != 0)
        GTEST_SKIP() << "perl with Encode and its jis0208-raw mapping is not installed";
    const std::string command = "perl " ORV_SOURCE_DIR "/tools/jisx0208_table.pl";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string generated;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        generated.append(buffer, n);
    ASSERT_EQ(pclose(pipe), 0) << command;
    const std::string committed = read_file(ORV_SOURCE_DIR "/src/stringcodec/jisx0208_table.cpp");
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(generated == committed)
        << "src/stringcodec/jisx0208_table.cpp differs from the output of "
           "tools/jisx0208_table.pl";
}

} // namespace
