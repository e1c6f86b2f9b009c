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
    // Syncs and closes the temporary file and renames it over the target; IOError on failure.
    void commit();

    // Whether a file name is that of a temporary file of this class.
    static bool isTemporaryName(const std::string& name);
    // Removes the temporary files that a killed run left below folder; returns their count.
    static int removeLeftovers(const std::string& folder);

private:
    std::string target_, temp_;
    int fd_ = -1;
};

}  // namespace Patches
