// Patches::ReplacingFile: writes a new version of a file into a temporary file beside it and
// renames it over the target only when commit() is called, so a failed write leaves the old
// file as it was. Never follows a link at the temporary name. Not thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Patches {

class ReplacingFile {
public:
    // IOError when the temporary file cannot be created (the folder must exist).
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // IOError on a write failure.
    void write(std::span<const std::uint8_t> data);
    // Closes the temporary file and renames it over the target; IOError on failure.
    void commit();

private:
    std::string target_, temp_;
    int fd_ = -1;
};

}  // namespace Patches
