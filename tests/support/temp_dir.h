#pragma once
// A fresh directory for one test, removed with everything in it at the end
// (by the standard library, not by the code under test).

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Orv::Testing {

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        dir = std::filesystem::canonical(pattern).string();
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // A native name inside the directory.
    std::string operator/(const std::string &name) const { return dir + "/" + name; }
    const std::string &path() const { return dir; }

private:
    std::string dir;
};

} // namespace Orv::Testing
