/*
 * Builds a file's new contents under a temporary name in the target's folder and swaps them in
 * with a single rename. The constructor opens the temporary, write() appends to it and commit()
 * syncs, closes and renames it. The descriptor is the state they share: -1 tells the destructor
 * that there is nothing to close and unlink. A separate sweep recognises, by name alone,
 * temporaries whose process ended before either cleanup ran.
 */
#include "patches/replacing_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

#include "platform/runtime/errors.h"

namespace Patches {

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (int tries = 0; tries < 8 && fd_ < 0; ++tries) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx~", static_cast<unsigned long long>(rng()));
        temp_ = target_ + suffix;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Only a name collision is worth another random suffix; any other errno must reach the
        // message below unchanged.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) throw engine::IOError("Could not create file '" + target_ + "': " + std::strerror(errno));
}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temp_.c_str());
    }
}

void ReplacingFile::write(std::span<const std::uint8_t> data) {
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        // The call may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw engine::IOError("Could not write file '" + target_ + "': " + std::strerror(errno));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ReplacingFile::commit() {
    int fd = fd_;
    // Given up first, so the destructor neither closes the descriptor again nor unlinks after the
    // rename.
    fd_ = -1;
    // Synced before the rename: after a crash the target is the old file or the whole new one.
    if (::fsync(fd) != 0) {
        // Saved because close() and unlink() may change errno.
        int err = errno;
        ::close(fd);
        ::unlink(temp_.c_str());
        throw engine::IOError("Could not replace file '" + target_ + "': " + std::strerror(err));
    }
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        ::unlink(temp_.c_str());
        throw engine::IOError("Could not replace file '" + target_ + "': " + std::strerror(err));
    }
}

// The suffix has 18 characters, so "a.0123456789abcdef~" with 19 is the shortest match, its dot at
// index 1.
bool ReplacingFile::isTemporaryName(const std::string& name) {
    // "<target>.<16 hex digits>~"
    if (name.size() < 19 || name.back() != '~' || name[name.size() - 18] != '.') return false;
    for (std::size_t i = name.size() - 17; i < name.size() - 1; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

int ReplacingFile::removeLeftovers(const std::string& folder) {
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code ec;
    // Links are not followed: only what lies in the folder itself goes.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        auto type = it->symlink_status(typeEc).type();
        if (typeEc || type == fs::file_type::directory || !isTemporaryName(it->path().filename().string())) continue;
        std::error_code rmEc;
        if (fs::remove(it->path(), rmEc)) ++removed;
    }
    return removed;
}

}  // namespace Patches
