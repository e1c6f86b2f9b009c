/*
 * Runs a private nginx for tests: the constructor prepares the scratch folder and calls start()
 * until the server accepts connections, and the destructor calls stop(). Each start() picks a
 * port, writes a config naming it, spawns the process and polls it by connecting. pid_ is the
 * shared state: above zero while there is a child to signal and reap, -1 otherwise. put() can add
 * files while the server runs, since it touches only the document root.
 */
#include "nginx_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// Binding with port 0 makes the kernel choose an unused port, which getsockname reads back. The
// socket is closed before nginx binds, so another process can take the port in between; the
// retries in the constructor cover that.
int freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Directories get 0755 because the execute bit is needed to pass through them; files get 0644.
void readable(const fs::path& p) { fs::permissions(p, fs::is_directory(p) ? fs::perms(0755) : fs::perms(0644)); }

}  // namespace

bool NginxServer::available() { return ::access(kBinary, X_OK) == 0; }

NginxServer::NginxServer() {
    readable(dir_.str());
    fs::create_directories(dir_ / "html");
    // The config puts the temp paths one level below tmp, so tmp itself has to exist before nginx
    // starts.
    fs::create_directories(dir_ / "tmp");
    readable(dir_ / "html");
    // Each try takes a new port and rewrites the config, so a port lost to another process costs
    // one try only.
    for (int tries = 0; tries < 5; ++tries)
        if (start()) return;
    throw std::runtime_error("nginx did not start; see " + (dir_ / "error.log"));
}

NginxServer::~NginxServer() { stop(); }

std::string NginxServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void NginxServer::put(const std::string& rel, const std::string& bytes) const {
    fs::path p = fs::path(rootPath()) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    // Walks from the file up to and including the document root. For "a/b.txt" it opens b.txt, a
    // and html, then stops at the scratch folder.
    for (fs::path at = p; at != fs::path(rootPath()).parent_path(); at = at.parent_path()) readable(at);
}

bool NginxServer::start() {
    port_ = freePort();
    const std::string d = dir_.str();
    // The stream is a temporary, so the config is flushed and closed at the end of this statement,
    // before nginx is spawned. "daemon off" keeps the spawned process as the master, so pid_ is
    // the process to signal.
    std::ofstream(dir_ / "nginx.conf") << "daemon off;\nworker_processes 1;\npid " << d << "/nginx.pid;\nerror_log "
                                       << d << "/error.log;\n"
                                       << "events { worker_connections 64; }\n"
                                       << "http {\n  access_log off;\n  default_type application/octet-stream;\n"
                                       << "  client_body_temp_path " << d << "/tmp/body;\n  proxy_temp_path " << d
                                       << "/tmp/proxy;\n"
                                       << "  fastcgi_temp_path " << d << "/tmp/fastcgi;\n  uwsgi_temp_path " << d
                                       << "/tmp/uwsgi;\n"
                                       << "  scgi_temp_path " << d << "/tmp/scgi;\n"
                                       << "  server {\n    listen 127.0.0.1:" << port_ << ";\n    root " << d
                                       << "/html;\n  }\n}\n";
    std::string conf = d + "/nginx.conf", errlog = d + "/error.log";
    const char* argv[] = {kBinary, "-p", d.c_str(), "-c", conf.c_str(), "-e", errlog.c_str(), nullptr};
    if (posix_spawn(&pid_, kBinary, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        pid_ = -1;
        return false;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (accepts(port_)) return true;
        int status = 0;
        // WNOHANG gives 0 while nginx still runs. Once the child is reaped its pid may be reused,
        // so pid_ is reset to keep stop() from signalling a stranger.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {  // exited, e.g. the port was taken
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Still running after ten seconds without accepting: end it, so that the next try does not
    // overwrite the pid of a live child.
    stop();
    return false;
}

void NginxServer::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace testsupport
