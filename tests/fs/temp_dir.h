#pragma once
// A fresh directory for one test, removed with everything in it afterwards
// (by the standard library, not by the code under test). Restores the
// current directory when the test changed it.

#include "fs/path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class TempDir: public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_cwd = std::filesystem::current_path();
        dir = std::make_unique<Orv::Testing::TempDir>();
        root = dir->path();
    }

    void TearDown() override
    {
        std::filesystem::current_path(saved_cwd);
        dir.reset();
    }

    // The native path of name below the directory.
    std::string native(const std::string &name) const { return (root / name).string(); }

    // The engine Path of name below the directory.
    Orv::FS::Path path(const std::string &name = std::string()) const
    {
        return name.empty() ? Orv::FS::Path(root.string()) : Orv::FS::Path(native(name));
    }

    void write_file(const std::string &name, std::size_t bytes = 0) const
    {
        std::ofstream out(native(name), std::ios::binary);
        out << std::string(bytes, 'x');
    }

    void make_dir(const std::string &name) const { std::filesystem::create_directories(root / name); }

    bool present(const std::string &name) const
    {
        return std::filesystem::exists(std::filesystem::symlink_status(root / name));
    }

    std::unique_ptr<Orv::Testing::TempDir> dir;
    std::filesystem::path root;
    std::filesystem::path saved_cwd;
};
