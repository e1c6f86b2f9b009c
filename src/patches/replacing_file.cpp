#include "patches/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/runtime/errors.h"

namespace Patches {

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    for (int tries = 0; tries < 8 && fd_ < 0; ++tries) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx~", static_cast<unsigned long long>(rng()));
        temp_ = target_ + suffix;
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        int err = errno;
        ::unlink(temp_.c_str());
        throw engine::IOError("Could not replace file '" + target_ + "': " + std::strerror(err));
    }
}

}  // namespace Patches
