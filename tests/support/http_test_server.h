// testsupport::HttpTestServer: a cpp-httplib server on a free loopback port. Its handlers are
// registered through server() before start(), which begins listening on a thread of its own and
// returns once the server is ready: nothing is registered while requests are served. Given a
// certificate it speaks https. Handlers that park() return when the test calls release() or the
// server stops.
#pragma once

#include <cassert>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <httplib.h>

#include "support/self_signed_cert.h"

namespace testsupport {

class HttpTestServer {
public:
    explicit HttpTestServer(const SelfSignedCert* tls = nullptr)
        : server_(tls ? std::make_unique<httplib::SSLServer>(tls->cert.get(), tls->key.get())
                      : std::make_unique<httplib::Server>()),
          tls_(tls != nullptr) {
        if (!server_->is_valid()) throw std::runtime_error("HttpTestServer: the certificate was not taken");
        port_ = server_->bind_to_any_port("127.0.0.1");
    }
    ~HttpTestServer() { stop(); }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& server() {
        assert(!thread_.joinable() && "handlers are registered before start()");
        return *server_;
    }
    void start() {
        if (thread_.joinable()) return;
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        release();
        if (!thread_.joinable()) return;
        server_->stop();
        thread_.join();
    }
    void park() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return released_; });
    }
    void release() {
        std::lock_guard lock(mu_);
        released_ = true;
        cv_.notify_all();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mu_;
    std::condition_variable cv_;
    bool released_ = false;
};

}  // namespace testsupport
