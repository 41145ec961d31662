#pragma once
// A GL test whose working directory is a fresh one holding an empty "data"
// folder, where the production's collection looks, for the test's life.

#include "gl_harness.h"
#include "support/temp_dir.h"

#include <filesystem>

namespace Orv::Testing {

class DataFolderTest: public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        std::filesystem::create_directory(dir / "data");
    }

    void TearDown() override
    {
        std::filesystem::current_path(previous);
        GLTest::TearDown();
    }

    TempDir dir;
    std::filesystem::path previous;
};

} // namespace Orv::Testing
