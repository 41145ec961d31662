#pragma once
// The dialect fixtures of tests/glsl/dialect, shared by the tests and the
// compile benchmark: which of them are programs (no other fixture imports
// them), and a program compiled with its imports looked up among them.

#include "datafile/collection.h"
#include "datafile/directory_source.h"
#include "gl/programs/compiler/interface/target.h"
#include "gl/programs/compiler/program_compiler.h"
#include "io/memory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace DialectFixtures {

inline std::filesystem::path directory(const std::string &source_dir = ORV_SOURCE_DIR)
{
    return std::filesystem::path(source_dir) / "tests/glsl/dialect";
}

inline std::string read(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file names of the fixtures that no fixture imports, sorted.
inline std::vector<std::string> programs(const std::filesystem::path &dir = directory())
{
    std::set<std::string> names;
    std::set<std::string> imported;
    for (const auto &entry: std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
        const std::string text = "\n" + read(entry.path());
        for (std::size_t at = 0; (at = text.find("\nimport ", at)) != std::string::npos; ++at) {
            const std::size_t begin = at + 8;
            imported.insert(text.substr(begin, text.find(';', begin) - begin) + ".glsl");
        }
    }
    std::vector<std::string> found;
    std::set_difference(names.begin(), names.end(), imported.begin(), imported.end(), std::back_inserter(found));
    return found;
}

// One program compiled for a target, its imports from the fixtures.
struct Compiled {
    Compiled(const std::string &name, const Orv::GL::ProgramCompiler::Target &target,
             const std::filesystem::path &dir = directory(), bool optimize = true)
        : compiler(target)
    {
        source.add_directory(dir.string(), false);
        collection.add_source(source);
        const std::string text = read(dir / name);
        Orv::IO::Memory stream(text.data(), static_cast<unsigned>(text.size()));
        compiler.set_optimize(optimize);
        compiler.compile(stream, &collection, name);
    }

    Orv::DataFile::DirectorySource source;
    Orv::DataFile::Collection collection;
    Orv::GL::ProgramCompiler compiler;
};

} // namespace DialectFixtures
