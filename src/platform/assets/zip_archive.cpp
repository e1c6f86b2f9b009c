/*
 * Opens a zip through libzip, from a path or from bytes in memory, and serves its file entries by
 * name. Both open functions end in adopt, which takes over the libzip handle and fills the name
 * list and set that later lookups use. The names do not change after that, so only read, which
 * drives the shared handle, takes the lock. read checks the stated sizes before it allocates, then
 * unpacks in blocks and compares the total.
 */
#include "platform/assets/zip_archive.h"

#include <algorithm>
#include <filesystem>

#include <zip.h>

#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

// The text is copied before zip_error_fini, which may free the string that zip_error_strerror
// returned.
std::string errorText(zip_error_t* err) {
    std::string text = zip_error_strerror(err);
    zip_error_fini(err);
    return text;
}

}  // namespace

ZipArchive::ZipArchive(zip_t* zip, std::shared_ptr<Bytes> backing) : zip_(zip), backing_(std::move(backing)) {}

ZipArchive::~ZipArchive() {
    // The members are destroyed after this body, so backing_ outlives the handle that reads from
    // it.
    if (zip_) zip_discard(zip_);
}

std::unique_ptr<ZipArchive> ZipArchive::adopt(zip_t* zip, std::shared_ptr<Bytes> backing) {
    std::unique_ptr<ZipArchive> archive(new ZipArchive(zip, std::move(backing)));
    zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!name) continue;
        std::string s(name);
        if (s.empty() || s.back() == '/') continue;
        if (!archive->names_.insert(s).second) continue;  // a repeated name reads as its first entry
        archive->entries_.push_back(std::move(s));
    }
    return archive;
}

std::unique_ptr<ZipArchive> ZipArchive::openFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw ArgumentError("path holds a NUL character");
    int code = 0;
    // ZIP_CHECKCONS makes libzip test the archive's structure at opening, so an inconsistent file
    // fails here.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        zip_error_t err;
        zip_error_init_with_code(&err, code);
        std::string text = errorText(&err);
        if (code == ZIP_ER_NOENT || code == ZIP_ER_OPEN || code == ZIP_ER_READ)
            throw IOError("cannot open archive " + path + ": " + text);
        throw FormatError("not an archive " + path + ": " + text);
    }
    std::error_code ec;
    // libzip takes a zero-length file for an empty archive, so the size is tested separately.
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        zip_discard(zip);
        throw FormatError("not an archive " + path + ": empty file");
    }
    return adopt(zip, nullptr);
}

std::unique_ptr<ZipArchive> ZipArchive::openMemory(Bytes data) {
    // libzip takes zero bytes for an empty archive; a real one has its end record.
    if (data.empty()) throw FormatError("not an archive: no data");
    // The source points into this buffer without copying it, so the ZipArchive has to share its
    // ownership.
    auto backing = std::make_shared<Bytes>(std::move(data));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(backing->data(), backing->size(), 0, &err);
    if (!src) throw FormatError("archive source: " + errorText(&err));
    zip_t* zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip) {
        // The source still belongs to the caller when opening fails; after success the archive
        // owns it.
        zip_source_free(src);
        throw FormatError("not an archive: " + errorText(&err));
    }
    zip_error_fini(&err);
    return adopt(zip, std::move(backing));
}

bool ZipArchive::contains(const std::string& name) const { return names_.count(name) != 0; }

std::optional<Bytes> ZipArchive::read(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos || !contains(name)) return std::nullopt;
    std::lock_guard lock(mu_);
    zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    const auto needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD;
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || (st.valid & needed) != needed)
        throw FormatError("damaged archive entry " + name);
    // The declared size is the archive's word: it may not exceed what its data can expand to.
    const std::uint64_t canHold = st.comp_method == ZIP_CM_STORE ? st.comp_size : st.comp_size * kMaxRatio + 64;
    // For 100 compressed bytes the limit is 100 * 1032 + 64 = 103264 bytes; a stored entry of 100
    // bytes may state at most 100.
    if (st.size > kMaxEntrySize || st.size > canHold) throw FormatError("archive entry too large " + name);

    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw FormatError("cannot read archive entry " + name + ": " + zip_strerror(zip_));
    // In blocks: what is held grows with what the data really gives, never with the claim.
    Bytes out;
    // The extra byte keeps the block from being empty when the size is 0. A 10-byte entry gets an
    // 11-byte block, a large one 65536 bytes.
    std::vector<std::uint8_t> block(std::min<std::uint64_t>(st.size + 1, 64 * 1024));
    bool bad = false;
    while (true) {
        zip_int64_t n = zip_fread(file, block.data(), block.size());
        if (n < 0) {
            bad = true;
            break;
        }
        if (n == 0) break;
        // One byte past the stated size is enough to catch an entry longer than it claims.
        if (out.size() + static_cast<std::uint64_t>(n) > st.size) {
            bad = true;
            break;
        }
        out.insert(out.end(), block.begin(), block.begin() + n);
    }
    zip_fclose(file);
    if (bad || out.size() != st.size) throw FormatError("damaged archive entry " + name);
    return out;
}

}  // namespace engine::assets
