// Writes small valid inputs for the fuzz targets, one folder per target
// under the folder given, in each target's own input layout. The public
// material in the shared test data is read where it is by the fuzz script;
// only what has to be cut up or converted first is written here: lines of
// the number and regular-expression tables, the heads of the MP3 streams,
// and texts in the binary form and in every codec.
//
//   fuzz_seeds <output folder>

#include "datafile/parser.h"
#include "io/memory.h"
#include "stringcodec/codec.h"
#include "stringcodec/codec_factory.h"

// The binary form has no writer in the engine: the tests' writer makes it.
#include "../tests/datafile/binary_writer.h"
#include "mkpack/pack_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path out_dir;

void write_seed(const std::string &target, const std::string &name, const std::string &bytes)
{
    const fs::path dir = out_dir / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + (dir / name).string());
}

std::string zlib(const std::string &data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.data()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::runtime_error("compress2");
    out.resize(size);
    return out;
}

const char *const data_texts[] = {
    "mesh \"cube\" {\n  vertex 1.0 -2.5 3e2;\n  index 0 1 2;\n  blend SRC_ALPHA ONE;\n  visible true;\n};\n",
    "// comment\nsize 0x1F 017 -4 +7;\n/* block\n comment */ name \"tab\\t\\\"q\\\"\\n\";\n",
    "a { b { c { d 1; }; }; };\nempty {};\nflag false; word on;\n",
    "__src \"part\";\nx 1;\n__src \"\";\ny .5 -.25e-3;\n__end;\nnever;\n",
    "__text;\nreal 1.7976931348623157e308 4.9e-324 -0.0;\n",
};

const char *const json_texts[] = {
    "{\"mesh\": {\"vertex\": [1.0, -2.5, 3e2], \"name\": \"cube\", \"visible\": true, \"blend\": SRC_ALPHA}}",
    "[1, 2.5, \"\\u00e9\\n\", [true, false, null], {\"k\": 017}]",
    "{\"points\": [[0, 0], [1, +2], [.5, 3.]], \"empty\": {}, \"none\": []}",
};

std::vector<Orv::DataFile::Statement> parse_text(const std::string &text)
{
    Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
    Orv::DataFile::Parser parser(stream, "seed");
    std::vector<Orv::DataFile::Statement> all;
    for (Orv::DataFile::Statement st = parser.parse(); st.valid; st = parser.parse())
        all.push_back(st);
    return all;
}

void datafile_seeds()
{
    int n = 0;
    for (const char *text: data_texts) {
        const std::string name = "seed" + std::to_string(n++);
        write_seed("datafile_text", name, text);
        // The same statements after a compressed switch, and in the binary
        // form behind a text line.
        write_seed("datafile_text", name + "z", "first 1;\n__z;\n" + zlib(text));
        DataFileTest::BinaryWriter writer;
        for (const Orv::DataFile::Statement &st: parse_text(text))
            writer.write(st);
        write_seed("datafile_text", name + "b", "first 1;\n" + writer.bytes);
        // The binary target adds "__bin;\n" after its choice byte.
        const std::string body = writer.bytes.substr(7);
        write_seed("datafile_binary", name + "s", "\x01" + body);
        write_seed("datafile_binary", name + "d", "\x00" + body);
    }
    for (const char *text: json_texts)
        write_seed("datafile_json", "seed" + std::to_string(n++), text);

    // Packs as mkpack writes them: plain members, a collection file and an
    // empty member.
    const std::vector<MkPack::Member> members = {
        {"brick.mat", "color 1 0 0;", {}},
        {"set.ovc", "material \"a.mat\" { color 0 1 0; };\nmesh \"tri\" { vertices 3; };\n",
         {{"a.mat", "material"}, {"tri", "mesh"}}},
        {"empty.mat", "", {}},
    };
    std::string pack = MkPack::pack_index(members);
    for (const MkPack::Member &member: members)
        pack += member.data;
    write_seed("pack_index", "pack", pack);
    write_seed("pack_index", "one", MkPack::pack_index({members[0]}) + members[0].data);
}

// A text through every codec: UTF-8 bytes for the UTF target (its choice
// byte first), and each codec's own bytes after its name for the factory.
void codec_seeds()
{
    const Orv::StringCodec::ustring text = U"Größe €5 ½ カタカナ 漢字 \U0001F600 ~\\";
    // Each name with the UTF target's choice byte for it, or -1.
    const struct {
        const char *name;
        int choice;
    } codecs[] = {{"ascii", -1}, {"iso2022jp", -1}, {"iso646fi", -1}, {"latin1", -1},
                  {"latin9", -1}, {"jisx0201", -1}, {"jisx0208", -1}, {"utf8", 0},
                  {"utf16", 1}, {"utf16be", 2}, {"utf16le", 3}, {"cp1252", -1}};
    const char *const modes[] = {"", ":ignore", ":trans"};
    int n = 0;
    for (const auto &c: codecs) {
        const auto codec = Orv::StringCodec::create_codec(c.name);
        const auto encoder = codec->create_encoder(Orv::StringCodec::TRANSLITERATE);
        const std::string bytes = Orv::StringCodec::encode(*encoder, text);
        write_seed("codec_factory", c.name, std::string(c.name) + modes[n++ % 3] + "\n" + bytes);
        if (c.choice >= 0)
            write_seed("utf_decoders", c.name, static_cast<char>(c.choice) + bytes);
    }
}

// Number texts behind the lexical target's choice bytes: every 40th line of
// the real tables as float and double, and integers in each base.
void lexical_seeds(const fs::path &testdata)
{
    int n = 0;
    const fs::path tables = testdata / "float" / "parse-number-fxx";
    for (const fs::directory_entry &entry: fs::directory_iterator(tables)) {
        if (entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int i = 0; std::getline(in, line); ++i) {
            // "f16 f32 f64 text"
            const std::size_t at = line.find(' ', line.find(' ', line.find(' ') + 1) + 1);
            if (i % 40 != 0 || at == std::string::npos)
                continue;
            const std::string number = line.substr(at + 1);
            write_seed("lexical", "real" + std::to_string(n++), std::string("\x0E\x00", 2) + number);
            write_seed("lexical", "real" + std::to_string(n++), std::string("\x0D\x00", 2) + number);
        }
    }
    const char *const integers[] = {"\x07\x00-2147483647", "\x0C\x00+18446744073709551615", "\x0B\x01-0x7fffFFFF",
                                    "\x08\x01" "0b1011", "\x09\x01" "0777", "\x05\x04" "7fff", "\x04\x02" "11111111",
                                    "\x03\x03" "-177", "\x02\x08x", "\x01\x00true", "\x01\x00off", "\x00\x10text",
                                    "\x0F\x00" "1.18973149535723176502e+4932"};
    for (const char *text: integers)
        write_seed("lexical", "int" + std::to_string(n++), std::string(text, 2) + (text + 2));
}

std::string read_file(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Pattern and subject of each case of the AT&T tables (tab-separated
// fields: flags, pattern, subject, result), behind the pattern's length.
void regex_seeds(const fs::path &testdata)
{
    int n = 0;
    for (const char *table: {"basic.dat", "nullsubexpr.dat", "repetition.dat"}) {
        std::ifstream in(testdata / "regex" / table);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            for (std::size_t at = 0; at < line.size();) {
                const std::size_t tab = std::min(line.find('\t', at), line.size());
                if (tab > at)
                    fields.push_back(line.substr(at, tab - at));
                at = tab + 1;
            }
            if (fields.size() < 3 || line[0] == '#' || fields[1].size() > 255)
                continue;
            const std::string subject = fields[2] == "NULL" ? "" : fields[2];
            write_seed("regex", "case" + std::to_string(n++), static_cast<char>(fields[1].size()) + fields[1] + subject);
        }
    }
}

// The first 8 KB of each compliance stream: enough for a few frames of
// each kind, short enough to mutate quickly.
void mp3_seeds(const fs::path &testdata)
{
    for (const fs::directory_entry &entry: fs::directory_iterator(testdata / "mp3" / "vectors")) {
        if (entry.path().extension() == ".bit")
            write_seed("mp3", entry.path().stem().string(), read_file(entry.path()).substr(0, 8192));
    }
}

// Every dialect fixture of the compiler's tests behind each target byte of
// glsl_compile.
void glsl_compile_seeds(const fs::path &source_dir)
{
    for (const char *folder: {"tests/glsl/fixtures", "tests/glsl/dialect"}) {
        for (const auto &entry: fs::directory_iterator(source_dir / folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (char target = 0; target < 8; ++target)
                write_seed("glsl_compile", entry.path().stem().string() + "-" + std::to_string(int(target)),
                           std::string(1, target) + text);
        }
    }
}

} // namespace

// The production's own files of each kind the data targets read, and a
// pipeline's inline lighting alone.
void production_seeds(const fs::path &source)
{
    const struct {
        const char *extension;
        const char *target;
    } kinds[] = {{".seq", "sequence"}, {".lightn", "lighting"}, {".pipe", "pipeline_template"}};
    for (const fs::directory_entry &entry: fs::directory_iterator(source / "data")) {
        for (const auto &kind: kinds) {
            if (entry.path().extension() != kind.extension)
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            write_seed(kind.target, entry.path().filename().string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    std::ifstream text(source / "data" / "city_text.txt", std::ios::binary);
    if (!text)
        throw std::runtime_error("cannot read city_text.txt");
    write_seed("city_text", "city_text.txt", std::string(std::istreambuf_iterator<char>(text), {}));
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <output folder>\n");
        return 2;
    }
    out_dir = argv[1];
    try {
        datafile_seeds();
        codec_seeds();
        lexical_seeds(ORV_TESTDATA_DIR);
        regex_seeds(ORV_TESTDATA_DIR);
        mp3_seeds(ORV_TESTDATA_DIR);
        glsl_compile_seeds(ORV_SOURCE_DIR);
        production_seeds(ORV_SOURCE_DIR);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
