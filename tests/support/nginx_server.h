// testsupport::NginxServer: Debian's nginx run in the foreground on a free loopback port with a
// config, logs, temporary folders and a document root of its own in a scratch folder; stopped by
// its pid. Files put in the root are readable by its worker (which runs as nobody under root).
#pragma once

#include <string>

#include <sys/types.h>

#include "temp_dir.h"

namespace testsupport {

class NginxServer {
public:
    static constexpr const char* kBinary = "/usr/sbin/nginx";
    static bool available();

    // Throws std::runtime_error when nginx does not come up.
    NginxServer();
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    // Writes a file under the document root.
    void put(const std::string& rel, const std::string& bytes) const;
    std::string rootPath() const { return dir_ / "html"; }

private:
    bool start();
    void stop();

    testsupport::TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace testsupport
