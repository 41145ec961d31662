// Parsing a generated data file of about 10 MB from memory: the text form,
// its binary twin read into statements, and the twin loaded directly (the
// loaders' path for bulk data, here into an action that does nothing).
// Statements are counted with their nested ones.
#include "datafile/argument_store.h"
#include "datafile/loader_action.h"
#include "datafile/parser.h"
#include "io/memory.h"

// The binary form has no writer in the engine: the tests' writer makes the
// twin.
#include "../tests/datafile/binary_writer.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Sample {
    std::string text;
    std::string binary;
    std::int64_t statements = 0;
};

// A mesh-like file: blocks of vertex, normal and index statements, with
// materials holding strings and words.
const Sample &sample()
{
    static const Sample s = [] {
        Sample s;
        std::uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        auto real = [&next] {
            const int n = int(next() % 20001) - 10000;
            const std::string frac = std::to_string(1000 + std::abs(n) % 1000);
            return (n < 0 ? "-" : "") + std::to_string(std::abs(n) / 1000) + "." + frac.substr(1);
        };
        for (int part = 0; s.text.size() < 10'000'000; ++part) {
            s.text += "mesh \"part_" + std::to_string(part) + "\" {\n";
            ++s.statements;
            for (int v = 0; v < 24; ++v) {
                s.text += "  vertex " + real() + " " + real() + " " + real() + ";\n";
                s.text += "  normal " + real() + " " + real() + " " + real() + ";\n";
                s.statements += 2;
            }
            for (int i = 0; i < 12; ++i) {
                s.text += "  index " + std::to_string(next() % 24) + " " + std::to_string(next() % 24) + " " +
                          std::to_string(next() % 24) + ";\n";
                ++s.statements;
            }
            s.text += "  material \"stone.mat\" { blend SRC_ALPHA ONE; visible true; };\n};\n";
            s.statements += 3;
        }

        Orv::IO::Memory stream(s.text.data(), static_cast<unsigned>(s.text.size()));
        Orv::DataFile::Parser parser(stream, "bench");
        DataFileTest::BinaryWriter writer;
        for (;;) {
            const Orv::DataFile::Statement st = parser.parse();
            if (!st.valid)
                break;
            writer.write(st);
        }
        s.binary = std::move(writer.bytes);
        return s;
    }();
    return s;
}

void parse_whole(benchmark::State &state, const std::string &data)
{
    for (auto _: state) {
        Orv::IO::Memory stream(data.data(), static_cast<unsigned>(data.size()));
        Orv::DataFile::Parser parser(stream, "bench");
        for (;;) {
            Orv::DataFile::Statement st = parser.parse();
            if (!st.valid)
                break;
            benchmark::DoNotOptimize(st);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.SetItemsProcessed(state.iterations() * sample().statements);
}

void text_form(benchmark::State &state)
{
    parse_whole(state, sample().text);
}
BENCHMARK(text_form)->Unit(benchmark::kMillisecond);

void binary_form(benchmark::State &state)
{
    parse_whole(state, sample().binary);
}
BENCHMARK(binary_form)->Unit(benchmark::kMillisecond);

// Reads every block, as a loader whose actions load their blocks does.
class Action: public Orv::DataFile::LoaderAction {
public:
    explicit Action(Orv::DataFile::Parser &parser, unsigned level): parser(parser), level(level) {}

    void execute(Orv::DataFile::Loader &, const Orv::DataFile::Statement &) const override {}
    void execute(Orv::DataFile::Loader &loader, const Orv::DataFile::ArgumentStore &args) const override
    {
        benchmark::DoNotOptimize(&args);
        load(parser, level + 1, loader);
    }
    std::string get_signature() const override { return "*"; }

    static void load(Orv::DataFile::Parser &parser, unsigned level, Orv::DataFile::Loader &loader)
    {
        const Action action(parser, level);
        while (parser.peek(level))
            parser.parse_and_load(level, loader, action);
    }

private:
    Orv::DataFile::Parser &parser;
    unsigned level;
};

void binary_direct(benchmark::State &state)
{
    // The actions never touch their loader.
    alignas(std::max_align_t) static char no_loader[64];
    const std::string &data = sample().binary;
    for (auto _: state) {
        Orv::IO::Memory stream(data.data(), static_cast<unsigned>(data.size()));
        Orv::DataFile::Parser parser(stream, "bench");
        parser.parse(true); // "__bin"
        Action::load(parser, 0, *reinterpret_cast<Orv::DataFile::Loader *>(no_loader));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    state.SetItemsProcessed(state.iterations() * sample().statements);
}
BENCHMARK(binary_direct)->Unit(benchmark::kMillisecond);

} // namespace
