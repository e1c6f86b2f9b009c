// ZipWriter: builds a zip archive in memory, entries in the order added (deflated). Used by the
// packer and by tests that need archives.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/value.h"

namespace engine::assets {

class ZipWriter {
public:
    // ArgumentError for an empty name, a name with a NUL, or one already added.
    ZipWriter& add(const std::string& name, Bytes data);
    ZipWriter& add(const std::string& name, std::string_view text);

    Bytes toBytes() const;
    // Written to a temporary file beside path and renamed over it; IOError on failure.
    void writeTo(const std::string& path) const;

private:
    std::vector<std::pair<std::string, Bytes>> entries_;
};

}  // namespace engine::assets
