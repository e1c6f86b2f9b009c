#include "platform/assets/zip_entry_stream.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

constexpr std::uint32_t kLocalSig = 0x04034b50, kCentralSig = 0x02014b50, kEndSig = 0x06054b50,
                        kEnd64Sig = 0x06064b50, kLocator64Sig = 0x07064b50, kDescriptorSig = 0x08074b50;
constexpr std::uint32_t kMax32 = 0xFFFFFFFFu;
constexpr std::size_t kInBlock = 64 * 1024;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t u64(const std::uint8_t* p) { return u32(p) | (static_cast<std::uint64_t>(u32(p + 4)) << 32); }

[[noreturn]] void damaged(const std::string& what) { throw FormatError("damaged archive: " + what); }

// Replaces the 0xFFFFFFFF fields with the zip64 extra field's values, in their fixed order.
void applyZip64(const std::vector<std::uint8_t>& extra, std::uint64_t& size, std::uint64_t& csize,
                std::uint64_t* offset) {
    std::size_t i = 0;
    while (i + 4 <= extra.size()) {
        std::uint16_t id = u16(&extra[i]), len = u16(&extra[i + 2]);
        std::size_t body = i + 4;
        if (body + len > extra.size()) return;
        if (id == 1) {
            std::size_t at = body, end = body + len;
            auto take = [&](std::uint64_t& v) {
                if (v != kMax32) return;
                if (at + 8 > end) damaged("short zip64 field");
                v = u64(&extra[at]);
                at += 8;
            };
            take(size);
            take(csize);
            if (offset) take(*offset);
            return;
        }
        i = body + len;
    }
}

}  // namespace

struct ZipEntryStream::Inflater {
    z_stream z{};
    std::vector<std::uint8_t> in = std::vector<std::uint8_t>(kInBlock);
    bool ended = false;
    Inflater() {
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw InvalidOperationError("inflateInit2 failed");
    }
    ~Inflater() { inflateEnd(&z); }
};

std::unique_ptr<ZipEntryStream> ZipEntryStream::openFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw ArgumentError("path holds a NUL character");
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw IOError("cannot open archive " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        throw IOError("cannot open archive " + path + ": not a file");
    }
    std::unique_ptr<ZipEntryStream> s(new ZipEntryStream(f, static_cast<std::uint64_t>(st.st_size)));
    std::uint8_t sig[4];
    if (s->fileSize_ < 4 || std::fread(sig, 1, 4, f) != 4 || (u32(sig) != kLocalSig && u32(sig) != kEndSig))
        throw FormatError("not an archive " + path);
    s->readCentralDirectory();
    s->seek(0);
    return s;
}

ZipEntryStream::ZipEntryStream(std::FILE* f, std::uint64_t size) : file_(f), fileSize_(size) {}

ZipEntryStream::~ZipEntryStream() { std::fclose(file_); }

void ZipEntryStream::seek(std::uint64_t offset) {
    if (offset > fileSize_ || fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) damaged("offset out of range");
}

void ZipEntryStream::readExact(void* dst, std::size_t n) {
    if (n && std::fread(dst, 1, n, file_) != n) damaged("unexpected end of archive");
}

// Best effort: an archive without a readable central directory still streams, without kinds.
void ZipEntryStream::readCentralDirectory() {
    try {
        std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(fileSize_, 22 + 65535));
        std::vector<std::uint8_t> buf(tail);
        seek(fileSize_ - tail);
        readExact(buf.data(), tail);
        std::size_t at = std::string::npos;
        for (std::size_t i = tail >= 22 ? tail - 22 + 1 : 0; i-- > 0;)
            if (u32(&buf[i]) == kEndSig) { at = i; break; }
        if (at == std::string::npos) return;
        std::uint64_t count = u16(&buf[at + 10]), cdOffset = u32(&buf[at + 16]);
        std::uint64_t endPos = fileSize_ - tail + at;
        if ((cdOffset == kMax32 || count == 0xFFFF) && endPos >= 20) {
            std::uint8_t loc[20];
            seek(endPos - 20);
            readExact(loc, 20);
            if (u32(loc) == kLocator64Sig) {
                std::uint8_t rec[56];
                seek(u64(loc + 8));
                readExact(rec, 56);
                if (u32(rec) != kEnd64Sig) return;
                count = u64(rec + 32);
                cdOffset = u64(rec + 48);
            }
        }
        seek(cdOffset);
        std::unordered_map<std::uint64_t, Central> map;
        for (std::uint64_t n = 0; n < count; ++n) {
            std::uint8_t h[46];
            readExact(h, 46);
            if (u32(h) != kCentralSig) return;
            Central c;
            c.madeBy = h[5];
            c.crc = u32(h + 16);
            c.compressedSize = u32(h + 20);
            c.size = u32(h + 24);
            std::uint16_t nameLen = u16(h + 28), extraLen = u16(h + 30), commentLen = u16(h + 32);
            c.externalAttributes = u32(h + 38);
            std::uint64_t offset = u32(h + 42);
            std::vector<std::uint8_t> rest(nameLen + extraLen + commentLen);
            readExact(rest.data(), rest.size());
            std::vector<std::uint8_t> extra(rest.begin() + nameLen, rest.begin() + nameLen + extraLen);
            applyZip64(extra, c.size, c.compressedSize, &offset);
            map.emplace(offset, c);
        }
        central_ = std::move(map);
        haveCentral_ = true;
    } catch (const FormatError&) {
        central_.clear();
        haveCentral_ = false;
    }
}

std::optional<ZipEntryInfo> ZipEntryStream::next() {
    inEntry_ = false;  // what is left of the current entry is skipped
    inflater_.reset();
    seek(nextHeader_);
    std::uint8_t h[30];
    if (nextHeader_ + 4 > fileSize_) damaged("unexpected end of archive");
    readExact(h, 4);
    std::uint32_t sig = u32(h);
    if (sig == kCentralSig || sig == kEndSig) return std::nullopt;
    if (sig != kLocalSig) damaged("bad entry header");
    readExact(h + 4, 26);
    std::uint16_t flags = u16(h + 6);
    method_ = u16(h + 8);
    crc_ = u32(h + 14);
    std::uint64_t csize = u32(h + 18), size = u32(h + 22);
    std::uint16_t nameLen = u16(h + 26), extraLen = u16(h + 28);
    std::string name(nameLen, '\0');
    readExact(name.data(), nameLen);
    std::vector<std::uint8_t> extra(extraLen);
    readExact(extra.data(), extraLen);
    applyZip64(extra, size, csize, nullptr);
    dataStart_ = nextHeader_ + 30 + nameLen + extraLen;

    info_ = {};
    info_.name = std::move(name);
    info_.isFolder = !info_.name.empty() && info_.name.back() == '/';
    info_.supported = !(flags & 1) && (method_ == 0 || method_ == 8);
    bool described = flags & 8;
    info_.sizeDeclared = !described || csize != 0 || size != 0;
    auto c = central_.find(nextHeader_);
    if (c != central_.end()) {
        std::uint32_t host = c->second.madeBy, mode = c->second.externalAttributes >> 16;
        if (host == 3 && (mode & S_IFMT) == S_IFLNK) info_.isLink = true;
        if (host == 3 && (mode & S_IFMT) == S_IFDIR) info_.isFolder = true;
        if (described) {
            csize = c->second.compressedSize;
            size = c->second.size;
            crc_ = c->second.crc;
            info_.sizeDeclared = true;
        }
    }
    info_.size = size;
    info_.compressedSize = csize;
    if (!info_.sizeDeclared) damaged("entry " + info_.name + " declares no size");
    if (dataStart_ > fileSize_ || csize > fileSize_ - dataStart_) damaged("unexpected end of archive");
    nextHeader_ = dataStart_ + csize;
    if (described) {
        std::uint8_t d[4];
        seek(nextHeader_);
        readExact(d, 4);
        bool zip64 = size > kMax32 || csize > kMax32;
        nextHeader_ += (u32(d) == kDescriptorSig ? 4 : 0) + 4 + (zip64 ? 16 : 8);
        seek(dataStart_);
    }
    inEntry_ = true;
    entryEnded_ = false;
    compressedLeft_ = csize;
    produced_ = 0;
    crcSoFar_ = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
    return info_;
}

void ZipEntryStream::finishEntry() {
    if (entryEnded_) return;
    if (produced_ != info_.size) damaged("entry " + info_.name + " is shorter than declared");
    if (crcSoFar_ != crc_) damaged("CRC mismatch in entry " + info_.name);
    entryEnded_ = true;
}

std::size_t ZipEntryStream::read(std::span<std::uint8_t> out) {
    if (!inEntry_ || entryEnded_ || out.empty()) return 0;
    if (!info_.supported) throw NotSupportedError("entry " + info_.name + " is encrypted or of an unknown method");
    std::size_t got = 0;
    if (method_ == 0) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(out.size(), compressedLeft_));
        readExact(out.data(), n);
        compressedLeft_ -= n;
        got = n;
    } else {
        if (!inflater_) inflater_ = std::make_unique<Inflater>();
        z_stream& z = inflater_->z;
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size(), 1u << 30));
        while (z.avail_out > 0 && !inflater_->ended) {
            if (z.avail_in == 0 && compressedLeft_ > 0) {
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kInBlock, compressedLeft_));
                readExact(inflater_->in.data(), n);
                compressedLeft_ -= n;
                z.next_in = inflater_->in.data();
                z.avail_in = static_cast<uInt>(n);
            }
            int rc = inflate(&z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                inflater_->ended = true;
            } else if (rc != Z_OK) {
                if (rc == Z_BUF_ERROR && z.avail_in == 0 && compressedLeft_ == 0) damaged("entry " + info_.name + " is cut short");
                if (rc != Z_BUF_ERROR) damaged("bad compressed data in entry " + info_.name);
            }
        }
        got = out.size() - z.avail_out;
    }
    produced_ += got;
    if (produced_ > info_.size) damaged("entry " + info_.name + " holds more bytes than declared");
    crcSoFar_ = static_cast<std::uint32_t>(crc32(crcSoFar_, out.data(), static_cast<uInt>(got)));
    bool atEnd = method_ == 0 ? compressedLeft_ == 0 : inflater_->ended;
    if (atEnd) finishEntry();
    return got;
}

}  // namespace engine::assets
