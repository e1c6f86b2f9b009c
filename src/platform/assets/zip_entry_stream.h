// ZipEntryStream: forward reading of a zip file's entries in archive order, each entry's
// content in blocks, without loading an entry whole. Entry kinds (folder, link) come from the
// central directory when the file has one; sizes from the local header, else the central
// directory. Stored and deflated entries; every entry's CRC is checked at its end. Not
// thread-safe.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

namespace engine::assets {

struct ZipEntryInfo {
    std::string name;
    bool isFolder = false;
    bool isLink = false;
    bool sizeDeclared = false;      // the uncompressed size is known before reading
    bool supported = true;          // stored or deflated, not encrypted
    std::uint64_t size = 0;         // declared uncompressed size
    std::uint64_t compressedSize = 0;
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

private:
    struct Central {
        std::uint32_t externalAttributes = 0;
        std::uint8_t madeBy = 0;
        std::uint64_t size = 0, compressedSize = 0;
        std::uint32_t crc = 0;
    };
    struct Inflater;

    ZipEntryStream(std::FILE* f, std::uint64_t size);
    void readCentralDirectory();
    void readExact(void* dst, std::size_t n);
    void seek(std::uint64_t offset);
    void finishEntry();

    std::FILE* file_;
    std::uint64_t fileSize_;
    std::uint64_t nextHeader_ = 0;
    std::unordered_map<std::uint64_t, Central> central_;
    bool haveCentral_ = false;

    // Current entry.
    bool inEntry_ = false;
    ZipEntryInfo info_;
    std::uint16_t method_ = 0;
    std::uint32_t crc_ = 0, crcSoFar_ = 0;
    std::uint64_t dataStart_ = 0, compressedLeft_ = 0, produced_ = 0;
    bool entryEnded_ = false;
    std::unique_ptr<Inflater> inflater_;
};

}  // namespace engine::assets
