/*
 * Walks a zip file's entries in order with libarchive, over a file descriptor that the stream
 * owns. openFile checks the signature and sets up the reader. The caller then alternates next,
 * which loads an entry's info and resets the counters, with read calls until one returns 0. read
 * keeps a running total that must match the declared size at the end.
 */
#include "platform/assets/zip_entry_stream.h"

#include <cerrno>
#include <cstring>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/errors.h"

namespace engine::assets {

namespace {

constexpr std::size_t kInBlock = 64 * 1024;

[[noreturn]] void damaged(const std::string& what) { throw FormatError("damaged archive: " + what); }

// libarchive's text for the archive's last failure, in this reader's words where they differ.
[[noreturn]] void failed(archive* a, const std::string& context) {
    const char* text = archive_error_string(a);
    // libarchive may have no text for a failure. The first search leaves out the initial letter so
    // that "Truncated" and "truncated" both match.
    std::string s = text ? text : "unreadable data";
    // zlib's Z_BUF_ERROR (-5) inside an entry: its compressed data ran out.
    if (s.find("runcated") != std::string::npos || s.find("unexpected end") != std::string::npos ||
        s.find("Premature end") != std::string::npos || s.find("decompression failed (-5)") != std::string::npos)
        damaged("unexpected end of archive");
    damaged(context.empty() ? s : context + ": " + s);
}

}  // namespace

std::unique_ptr<ZipEntryStream> ZipEntryStream::openFile(const std::string& path) {
    if (path.find('\0') != std::string::npos) throw ArgumentError("path holds a NUL character");
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw IOError("cannot open archive " + path + ": " + std::strerror(errno));
    struct stat st {};
    // open also succeeds on a directory, hence the type test. No object owns the descriptor yet,
    // so it is closed by hand.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw IOError("cannot open archive " + path + ": not a file");
    }
    // From here the object owns fd, and a throw below closes it through the destructor.
    std::unique_ptr<ZipEntryStream> s(new ZipEntryStream(fd, static_cast<std::uint64_t>(st.st_size)));
    // Accepts a local file header (3, 4) or the end record (5, 6) that an archive without entries
    // starts with. pread leaves the file offset at 0 for libarchive.
    unsigned char sig[4] = {};
    if (s->fileSize_ < 4 || ::pread(fd, sig, 4, 0) != 4 || sig[0] != 'P' || sig[1] != 'K' ||
        !((sig[2] == 3 && sig[3] == 4) || (sig[2] == 5 && sig[3] == 6)))
        throw FormatError("not an archive " + path);
    s->archive_ = archive_read_new();
    if (!s->archive_) throw InvalidOperationError("archive_read_new failed");
    // Zip only: the seekable reader (central directory) and, for a file without one, the
    // streaming reader of the local headers.
    if (archive_read_support_format_zip(s->archive_) != ARCHIVE_OK ||
        archive_read_open_fd(s->archive_, fd, kInBlock) != ARCHIVE_OK)
        throw FormatError("not an archive " + path);
    return s;
}

ZipEntryStream::ZipEntryStream(int fd, std::uint64_t size) : fd_(fd), fileSize_(size) {}

ZipEntryStream::~ZipEntryStream() {
    // The reader is freed first because it works on fd_, which archive_read_open_fd does not take
    // over.
    if (archive_) archive_read_free(archive_);
    ::close(fd_);
}

std::optional<ZipEntryInfo> ZipEntryStream::next() {
    inEntry_ = false;  // what is left of the current entry is skipped
    archive_entry* e = nullptr;
    const int rc = archive_read_next_header(archive_, &e);
    if (rc == ARCHIVE_EOF) return std::nullopt;
    // ARCHIVE_WARN still comes with a usable entry; lower codes are errors.
    if (rc < ARCHIVE_WARN) failed(archive_, "");
    info_ = {};
    const char* name = archive_entry_pathname(e);
    info_.name = name ? name : "";
    const auto type = archive_entry_filetype(e);
    info_.isLink = type == AE_IFLNK;
    info_.isFolder = type == AE_IFDIR || (!info_.name.empty() && info_.name.back() == '/');
    info_.supported = !archive_entry_is_encrypted(e);
    info_.sizeDeclared = archive_entry_size_is_set(e) != 0;
    info_.size = info_.sizeDeclared ? static_cast<std::uint64_t>(archive_entry_size(e)) : 0;
    if (!info_.sizeDeclared && !info_.isFolder && !info_.isLink) damaged("entry " + info_.name + " declares no size");
    inEntry_ = true;
    entryEnded_ = false;
    produced_ = 0;
    // Filter -1 is the one nearest the file, so this is a position in the archive's raw bytes. A
    // start of 1000 and a later position of 1500 make consumed return 500.
    dataStart_ = archive_filter_bytes(archive_, -1);
    return info_;
}

std::uint64_t ZipEntryStream::consumed() const {
    if (!inEntry_) return 0;
    const std::int64_t now = archive_filter_bytes(archive_, -1);
    return now > dataStart_ ? static_cast<std::uint64_t>(now - dataStart_) : 0;
}

std::size_t ZipEntryStream::read(std::span<std::uint8_t> out) {
    // An empty buffer must return here, or the resulting 0 would be taken for the entry's end
    // below.
    if (!inEntry_ || entryEnded_ || out.empty()) return 0;
    if (!info_.supported) throw NotSupportedError("entry " + info_.name + " is encrypted or of an unknown method");
    const la_ssize_t n = archive_read_data(archive_, out.data(), out.size());
    if (n < 0) failed(archive_, "entry " + info_.name);
    produced_ += static_cast<std::uint64_t>(n);
    if (produced_ > info_.size) damaged("entry " + info_.name + " holds more bytes than declared");
    // The caller has to read on to the 0 for this check to run: an entry declaring 10 bytes that
    // gives 6 and then 0 throws here.
    if (n == 0) {
        entryEnded_ = true;
        if (produced_ != info_.size) damaged("entry " + info_.name + " is shorter than declared");
    }
    return static_cast<std::size_t>(n);
}

}  // namespace engine::assets
