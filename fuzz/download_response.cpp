// The download worker's handling of a response: a file-mode task whose every connection reads
// the fuzzer's bytes (head and body) from a socket pair, below curl. The first byte sizes a
// partial file already in the target (so resumes, ranges and 416s are reached); redirects and
// restarts get the same bytes again. Any reply ends the task, done, with the target either
// holding exactly what the task reports or reported as failed.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/tdebug.h"
#include "patches/wise_download.h"
#include "platform/engine/application.h"
#include "platform/engine/world.h"
#include "platform/web/blocking_request.h"
#include "support/temp_dir.h"

namespace {

std::string reply;
std::mutex mu;
std::vector<int> peers;  // our ends, closed after the task

int connection() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return -1;
    ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::size_t at = 0;
    while (at < reply.size()) {
        ssize_t n = ::write(fds[1], reply.data() + at, reply.size() - at);
        if (n <= 0) break;  // what does not fit is cut
        at += static_cast<std::size_t>(n);
    }
    ::shutdown(fds[1], SHUT_WR);
    std::lock_guard lock(mu);
    peers.push_back(fds[1]);
    return fds[0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testsupport::TempDir folder;  // removed at exit
    static const std::string root = [] {
        std::string r = folder.str();
        static engine::World world;
        engine::Application::setPaths(r, r);
        TDebug::initTDebugMode(0);
        engine::web::allowPlainHttp(true);
        Patches::WiseDownload::options().timeoutMs = 300;
        Patches::WiseDownload::options().maxDownloadBytes = 1 << 20;
        engine::web::BlockingRequest::socketSource = connection;
        return r;
    }();
    if (size == 0) return 0;
    const std::string target = root + "/t.bin";
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << std::string(data[0], 'p');
    }
    reply.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    {
        Patches::WiseDownload task("http://127.0.0.1:9/t.bin", target);
        task.join();
        if (!task.isDone()) std::abort();
        if (!task.isError()) {
            std::error_code ec;
            auto onDisk = static_cast<std::int64_t>(std::filesystem::file_size(target, ec));
            if (ec || onDisk != task.downloadByte() || onDisk != task.totalByte()) std::abort();
        }
    }
    std::lock_guard lock(mu);
    for (int fd : peers) ::close(fd);
    peers.clear();
    return 0;
}
