/*
 * Collects named entries in memory and packs them with libzip into a byte vector or a file. add
 * only stores the name and data; each toBytes call builds the whole archive anew from that list.
 * writeTo packs first and opens its temporary file afterwards, so a packing failure leaves the
 * disk untouched.
 */
#include "platform/assets/zip_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <zip.h>

#include "platform/runtime/errors.h"

namespace engine::assets {

ZipWriter& ZipWriter::add(const std::string& name, Bytes data) {
    if (name.empty() || name.find('\0') != std::string::npos) throw ArgumentError("bad archive entry name");
    for (const auto& e : entries_)
        if (e.first == name) throw ArgumentError("duplicate archive entry " + name);
    entries_.emplace_back(name, std::move(data));
    return *this;
}

ZipWriter& ZipWriter::add(const std::string& name, std::string_view text) {
    return add(name, Bytes(text.begin(), text.end()));
}

Bytes ZipWriter::toBytes() const {
    // libzip writes nothing for an empty archive: give the bare end-of-directory record.
    if (entries_.empty()) {
        // The record is 22 bytes long: its signature, then counts, sizes and offsets that are all
        // zero.
        Bytes empty(22, 0);
        empty[0] = 0x50, empty[1] = 0x4b, empty[2] = 0x05, empty[3] = 0x06;
        return empty;
    }
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!out) throw IOError(zip_error_strerror(&err));
    // zip_close drops the archive's reference to the source; this extra one keeps the result alive
    // to be read back.
    zip_source_keep(out);
    zip_t* zip = zip_open_from_source(out, ZIP_TRUNCATE, &err);
    if (!zip) {
        zip_source_free(out);
        std::string text = zip_error_strerror(&err);
        zip_error_fini(&err);
        throw IOError(text);
    }
    // The message is read from zip, so it is built before zip_discard frees the archive.
    auto fail = [&](const std::string& what) {
        std::string text = what + ": " + zip_strerror(zip);
        zip_discard(zip);
        zip_source_free(out);
        throw IOError(text);
    };
    for (const auto& [name, data] : entries_) {
        // The final 0 leaves the data with entries_. libzip reads it during zip_close, so it must
        // stay in place until then.
        zip_source_t* src = zip_source_buffer(zip, data.data(), data.size(), 0);
        if (!src) fail("entry " + name);
        zip_int64_t index = zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        // The archive takes over src only when zip_file_add succeeds.
        if (index < 0) {
            zip_source_free(src);
            fail("entry " + name);
        }
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
        // Fixed time stamps keep packed archives byte-identical across builds.
        zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), 315532800, 0);
    }
    // Compression and writing into out happen here. A failed close leaves zip open, so fail can
    // still discard it.
    if (zip_close(zip) != 0) fail("close");

    Bytes bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(out, &st) == 0 && zip_source_open(out) == 0) {
        bytes.resize(static_cast<size_t>(st.size));
        zip_int64_t n = bytes.empty() ? 0 : zip_source_read(out, bytes.data(), bytes.size());
        zip_source_close(out);
        // A short read empties the result, which the test below reports together with a failed
        // stat or open.
        if (n < 0 || static_cast<size_t>(n) != bytes.size()) bytes.clear();
    }
    zip_source_free(out);
    if (bytes.empty()) throw IOError("cannot build archive");
    return bytes;
}

void ZipWriter::writeTo(const std::string& path) const {
    Bytes bytes = toBytes();
    std::string tmp = path + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw IOError("cannot write " + tmp);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!f) throw IOError("cannot write " + tmp);
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw IOError("cannot write " + path);
    }
}

}  // namespace engine::assets
