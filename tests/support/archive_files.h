// Test helpers for packed archives: a scratch folder that removes itself, and archives written
// into it with the archive writer.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/assets/zip_writer.h"

namespace test_support {

class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> n{0};
        path_ = std::filesystem::temp_directory_path() /
                ("chess-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

    // Writes a file (parents created).
    void write(const std::string& rel, const std::string& bytes) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Writes an archive of text entries (parents created).
    void archive(const std::string& rel,
                 std::initializer_list<std::pair<std::string, std::string>> entries) const {
        engine::assets::ZipWriter w;
        for (const auto& [name, text] : entries) w.add(name, text);
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        w.writeTo(p.string());
    }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
