// ZipArchive: read-only view of one zip file (libzip), entries by name. An archive opened from
// memory keeps its own copy of the bytes. Reads are serialised by a lock; entries above
// kMaxEntrySize, or declaring more than their compressed data can expand to (kMaxRatio for
// compressed entries, their own size for stored ones), are refused rather than allocated.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/runtime/value.h"

typedef struct zip zip_t;

namespace engine::assets {

class ZipArchive {
public:
    static constexpr std::uint64_t kMaxEntrySize = 256ull << 20;
    // Deflate expands at most 1032 times.
    static constexpr std::uint64_t kMaxRatio = 1032;

    // IOError when the file is missing or unreadable, FormatError when it is not a zip.
    static std::unique_ptr<ZipArchive> openFile(const std::string& path);
    static std::unique_ptr<ZipArchive> openMemory(Bytes data);

    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // File entries in archive order (directory entries are left out).
    const std::vector<std::string>& entries() const { return entries_; }
    bool contains(const std::string& name) const;
    // The entry's bytes; nothing when absent. FormatError when the entry is damaged or too big.
    std::optional<Bytes> read(const std::string& name) const;

private:
    ZipArchive(zip_t* zip, std::shared_ptr<Bytes> backing);
    static std::unique_ptr<ZipArchive> adopt(zip_t* zip, std::shared_ptr<Bytes> backing);

    zip_t* zip_;
    std::shared_ptr<Bytes> backing_;
    std::vector<std::string> entries_;
    std::unordered_set<std::string> names_;
    mutable std::mutex mu_;
};

}  // namespace engine::assets
