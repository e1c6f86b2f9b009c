// ZipEntryStream: forward reading of a zip file's entries in archive order, each entry's
// content in blocks, without loading an entry whole; read through libarchive. Entry kinds
// (folder, link) and sizes come from the central directory when the file has one; a file
// without one (cut short) is read from its local headers, where a link is not told apart from
// a file. Every entry's CRC and size are checked at its end. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct archive;

namespace engine::assets {

struct ZipEntryInfo {
    std::string name;
    bool isFolder = false;
    bool isLink = false;
    bool sizeDeclared = false;  // the uncompressed size is known before reading
    bool supported = true;      // not encrypted
    std::uint64_t size = 0;     // declared uncompressed size
};

class ZipEntryStream {
public:
    // IOError when the file cannot be opened, FormatError when it does not start like a zip.
    static std::unique_ptr<ZipEntryStream> openFile(const std::string& path);
    ~ZipEntryStream();
    ZipEntryStream(const ZipEntryStream&) = delete;
    ZipEntryStream& operator=(const ZipEntryStream&) = delete;

    std::uint64_t fileSize() const { return fileSize_; }

    // The next entry (skipping what is left of the current one); nothing after the last.
    // FormatError on a damaged or truncated header.
    std::optional<ZipEntryInfo> next();
    // Up to out.size() bytes of the current entry's content; 0 at its end. FormatError on damaged
    // or truncated data, on more bytes than declared, on a CRC mismatch, and for an entry that
    // is not supported or whose size is not declared.
    std::size_t read(std::span<std::uint8_t> out);
    // The archive's bytes consumed for the current entry's content so far.
    std::uint64_t consumed() const;

private:
    ZipEntryStream(int fd, std::uint64_t size);

    int fd_;
    std::uint64_t fileSize_;
    archive* archive_ = nullptr;
    bool inEntry_ = false, entryEnded_ = false;
    ZipEntryInfo info_;
    std::uint64_t produced_ = 0;
    std::int64_t dataStart_ = 0;
};

}  // namespace engine::assets
