#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

/// A fresh folder under the system's temporary folder, named after the running test and
/// removed with everything in it at the end.
class TempFolder {
public:
    TempFolder() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "vontra-" + std::to_string(::getpid()) + "-" + (test ? test->test_suite_name() : "") + "-" +
                           (test ? test->name() : "");
        for (char& c : name)
            if (c == '/')
                c = '_';
        _path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return _path / relative; }

    /// Writes `bytes` to the file at `relative`, making its folders.
    void Write(const std::filesystem::path& relative, std::string_view bytes) const {
        std::filesystem::create_directories((_path / relative).parent_path());
        std::ofstream(_path / relative, std::ios::binary) << bytes;
    }
    /// The file's bytes; empty when it can't be read.
    std::string Read(const std::filesystem::path& relative) const {
        std::ifstream in(_path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path _path;
};
