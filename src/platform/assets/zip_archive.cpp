#include "platform/assets/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

std::string errorText(zip_error_t* err) {
    std::string text = zip_error_strerror(err);
    zip_error_fini(err);
    return text;
}

}  // namespace

ZipArchive::ZipArchive(zip_t* zip, std::shared_ptr<Bytes> backing)
    : zip_(zip), backing_(std::move(backing)) {}

ZipArchive::~ZipArchive() {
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
    if (std::filesystem::file_size(path, ec) == 0 && !ec) {
        zip_discard(zip);
        throw FormatError("not an archive " + path + ": empty file");
    }
    return adopt(zip, nullptr);
}

std::unique_ptr<ZipArchive> ZipArchive::openMemory(Bytes data) {
    // libzip takes zero bytes for an empty archive; a real one has its end record.
    if (data.empty()) throw FormatError("not an archive: no data");
    auto backing = std::make_shared<Bytes>(std::move(data));
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(backing->data(), backing->size(), 0, &err);
    if (!src) throw FormatError("archive source: " + errorText(&err));
    zip_t* zip = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!zip) {
        zip_source_free(src);
        throw FormatError("not an archive: " + errorText(&err));
    }
    zip_error_fini(&err);
    return adopt(zip, std::move(backing));
}

bool ZipArchive::contains(const std::string& name) const {
    return names_.count(name) != 0;
}

std::optional<Bytes> ZipArchive::read(const std::string& name) const {
    if (name.empty() || name.find('\0') != std::string::npos || !contains(name)) return std::nullopt;
    std::lock_guard lock(mu_);
    zip_int64_t index = zip_name_locate(zip_, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE))
        throw FormatError("damaged archive entry " + name);
    if (st.size > kMaxEntrySize) throw FormatError("archive entry too large " + name);

    zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
    if (!file) throw FormatError("cannot read archive entry " + name + ": " + zip_strerror(zip_));
    Bytes out(static_cast<size_t>(st.size));
    size_t got = 0;
    bool bad = false;
    // Read one byte past the stated size so that an entry longer than it claims is caught.
    std::uint8_t probe = 0;
    while (true) {
        std::uint8_t* dst = got < out.size() ? out.data() + got : &probe;
        zip_uint64_t want = got < out.size() ? out.size() - got : 1;
        zip_int64_t n = zip_fread(file, dst, want);
        if (n < 0) { bad = true; break; }
        if (n == 0) break;
        if (got >= out.size()) { bad = true; break; }
        got += static_cast<size_t>(n);
    }
    zip_fclose(file);
    if (bad || got != out.size()) throw FormatError("damaged archive entry " + name);
    return out;
}

}  // namespace engine::assets
