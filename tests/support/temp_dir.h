// testsupport::TempDir: a fresh folder of its own under the system's temporary folder, removed
// with everything in it when the object goes; files and archives written into it.
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include <stdlib.h>

#include "platform/assets/zip_writer.h"

namespace testsupport {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "chess-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a folder from " + tmpl);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& rel) const { return (path_ / rel).string(); }

    // Writes a file (parents created).
    void write(const std::string& rel, const std::string& bytes) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // Writes an archive of text entries (parents created).
    void archive(const std::string& rel, std::initializer_list<std::pair<std::string, std::string>> entries) const {
        engine::assets::ZipWriter w;
        for (const auto& [name, text] : entries) w.add(name, text);
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        w.writeTo(p.string());
    }

private:
    std::filesystem::path path_;
};

}  // namespace testsupport
