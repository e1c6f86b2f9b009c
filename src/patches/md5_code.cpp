#include "patches/md5_code.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/tdebug.h"
#include "platform/runtime/errors.h"

namespace Patches {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

std::string digestOf(const std::string& fileName) {
    if (fileName.empty() || fileName.find('\0') != std::string::npos)
        throw engine::ArgumentError("The path is not of a legal form.");
    // Non-blocking: opening a FIFO must not wait for a writer.
    int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw engine::IOError("Could not open file '" + fileName + "': " + std::strerror(errno));
    std::unique_ptr<int, void (*)(int*)> closer(&fd, [](int* f) { ::close(*f); });
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        throw engine::UnauthorizedAccessError("Access to the path '" + fileName + "' is denied.");
    if (!S_ISREG(st.st_mode)) throw engine::IOError("'" + fileName + "' is not a regular file");
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw engine::InvalidOperationError("MD5 is not available");
    std::vector<unsigned char> buf(kBlock);
    while (true) {
        ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            throw engine::IOError("Could not read file '" + fileName + "': " + std::strerror(errno));
        }
        if (n == 0) break;
        EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(n));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx.get(), md, &len);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

}  // namespace

std::string MD5Code::GetMD5HashFromFile(const std::string& fileName) {
    try {
        return digestOf(fileName);
    } catch (const std::exception& e) {
        TDebug::logError("GetMD5HashFromFile() fail,error:{0}", std::string(e.what()));
        return "";
    }
}

}  // namespace Patches
