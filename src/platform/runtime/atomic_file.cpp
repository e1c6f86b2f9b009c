/*
 * Writes the bytes under a unique temporary name, syncs them and renames the result over the
 * target, removing the temporary file on failure.
 */
#include "platform/runtime/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/runtime/errors.h"

namespace engine {

namespace {

std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    static std::atomic<unsigned> counter{0};
    // The process id keeps processes apart and the counter threads: the first write, of a.txt in
    // process 42, uses a.txt.tmp42_0.
    const std::string tmp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw IOError(failure("cannot create file", tmp));
    auto fail = [&](const std::string& what) {
        // The text is built first, because close and unlink may change errno.
        std::string text = failure(what, tmp);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        throw IOError(text);
    };
    for (std::size_t off = 0; off < bytes.size();) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail("cannot write file");
        off += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) fail("cannot sync file");
    // fd is cleared before the result is tested, so that fail does not close the descriptor a
    // second time.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail("cannot close file");
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string text = failure("cannot replace", path);
        ::unlink(tmp.c_str());
        throw IOError(text);
    }
}

}  // namespace engine
