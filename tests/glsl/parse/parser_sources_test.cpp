// Whole sources: the fixtures, and reading from a stream.

#include "parser_probe.h"
#include "visit_log.h"

#include "io/memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace GlslTest;

// Every node of a module in visiting order, statements with their source
// and line, and each stage's type, version and previous stage.
std::vector<std::string> summary(Module &module)
{
    std::vector<std::string> out;
    auto add_stage = [&](Stage &stage) {
        // A stage with no previous stage prints "after -1". The stage type and previous type are
        // printed as their numeric values.
        out.push_back("stage " + std::to_string(stage.type) + " " + std::to_string(stage.required_version.major) +
                      "." + std::to_string(stage.required_version.minor) + " after " +
                      std::to_string(stage.previous ? stage.previous->type : -1));
        VisitLog log;
        log.visit(stage.content);
        for (std::size_t i = 0; i < log.entries.size(); ++i) {
            // Entries whose node is a Statement get their source index and line appended, for
            // example "... @1:3". Other nodes, such as expressions, are listed without a position.
            auto statement = dynamic_cast<const Statement *>(log.nodes[i]);
            out.push_back(statement ? log.entries[i] + " @" + std::to_string(statement->source) + ":" +
                                          std::to_string(statement->line)
                                    : log.entries[i]);
        }
    };
    add_stage(module.shared);
    for (Stage &stage: module.stages)
        add_stage(stage);
    return out;
}

std::string read_file(const std::filesystem::path &path)
{
    // The file is read in binary mode, so carriage returns and other bytes reach the parser
    // unchanged in both the text parse and the stream parse.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ParserSources, FixturesParseAlikeFromTextAndStream)
{
    // ORV_SOURCE_DIR must be defined by the build, so the test finds the fixtures wherever it
    // runs.
    const std::filesystem::path dir = std::filesystem::path(ORV_SOURCE_DIR) / "tests/glsl/fixtures";
    int files = 0;
    for (const auto &entry: std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::string text = read_file(entry.path());
        Orv::GL::ProgramParser from_text;
        // The text parse uses the file name and the stream parse uses "stream". summary records
        // only the source index, so the two summaries can still compare equal.
        Module *module = from_text.parse(text, entry.path().filename().string(), 1);
        EXPECT_FALSE(module->stages.empty());
        // The memory stream is sized with an unsigned cast, so each fixture must fit in unsigned.
        Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
        Orv::GL::ProgramParser from_stream;
        EXPECT_EQ(summary(*from_stream.parse(stream, "stream", 1)), summary(*module));
        ++files;
    }
    // The count guards against an empty or mistaken directory, where the loop would pass without
    // checking anything.
    EXPECT_EQ(files, 3);
}

// Declarations, then a line comment that ends the text at size.
void pad_to(std::string &text, std::size_t size)
{
    // Each declaration line is 15 bytes. The loop stops while at least 3 bytes remain, so the
    // closing "//" plus "\n" always fits and the space count never underflows. The text then ends
    // exactly at size.
    while (text.size() + 18 <= size)
        text += "float a = 1.0;\n";
    text += "//" + std::string(size - text.size() - 3, ' ') + "\n";
}

TEST(ParserSources, StreamIsReadInBlocksAcrossWhichTokensAndDirectivesRun)
{
    // A directive over the first block boundary (4096) and an identifier
    // over the second (8192).
    std::string text = "uniform float k;\n";
    // "#version 330\n" then spans 4088 to 4100, across the 4096 block boundary.
    pad_to(text, 4088);
    text += "#version 330\n#pragma ORV stage(vertex)\n";
    // Padding to 8185 followed by "float " puts "long_name_over_the_boundary" at 8191, so the
    // identifier straddles 8192.
    pad_to(text, 8185);
    text += "float long_name_over_the_boundary;\nvoid main() { b = a; }\n";
    ASSERT_EQ(text.find("#version"), 4088u);
    ASSERT_EQ(text.find("long_name"), 8191u);

    Orv::GL::ProgramParser from_text;
    const std::vector<std::string> expected = summary(*from_text.parse(text, "x.glsl", 1));
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    Orv::GL::ProgramParser from_stream;
    Module *module = from_stream.parse(stream, "x.glsl", 1);
    EXPECT_EQ(summary(*module), expected);
    // The version directive read across the boundary still applies to the shared section.
    EXPECT_EQ(module->shared.required_version.major, 3);
    EXPECT_EQ(module->stages.size(), 1u);

    // An empty stream, and one already at its end, give an empty module.
    Orv::IO::Memory empty("", 0u);
    Orv::GL::ProgramParser from_empty;
    EXPECT_TRUE(from_empty.parse(empty, "x.glsl", 1)->shared.content.statements.empty());
    Orv::IO::Memory ended(text.data(), static_cast<unsigned>(text.size()));
    // This stream holds data, but set_eof leaves nothing to read, so the parse must behave as for
    // an empty stream.
    ended.set_eof();
    Orv::GL::ProgramParser from_ended;
    EXPECT_TRUE(from_ended.parse(ended, "x.glsl", 1)->shared.content.statements.empty());
}

} // namespace
