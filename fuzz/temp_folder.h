// A folder of this process in the temp directory, removed with what it holds at a normal exit, so
// that runs over a corpus leave nothing behind.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fuzzsupport {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix)
        : path_(std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace fuzzsupport
