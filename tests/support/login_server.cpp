/*
 * Runs a small web server on its own thread whose single POST handler logs each request and then
 * answers with the status and body set at that moment. The handler runs on the server's threads
 * while a test calls the other methods, so mu_ guards the log, the reply and the hold flag they
 * share.
 */
#include "login_server.h"

#include <stdexcept>

#include <httplib.h>

#include "self_signed_cert.h"

namespace testsupport {

LoginServer::LoginServer(const SelfSignedCert* tls) : tls_(tls != nullptr) {
    if (tls) {
        server_ = std::make_unique<httplib::SSLServer>(tls->cert.get(), tls->key.get());
        if (!server_->is_valid()) throw std::runtime_error("LoginServer: the certificate was not taken");
    } else {
        server_ = std::make_unique<httplib::Server>();
    }
    server_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
        int status;
        std::string body;
        {
            std::unique_lock lock(mu_);
            Request r;
            r.body = req.body;
            for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
            r.target = req.target;
            requests_.push_back(std::move(r));
            // The request is logged before this wait, so requestCount() already counts one that is
            // held. Waiting gives up the mutex, and the reply is read only afterwards, so a
            // reply() made during the hold decides the answer.
            cv_.wait(lock, [this] { return !hold_; });
            status = status_;
            body = body_;
        }
        res.status = status;
        res.set_content(body, "application/json");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoginServer::~LoginServer() {
    // Must come first: join() waits for running handlers to finish, and a held one would never do
    // so.
    release();
    server_->stop();
    thread_.join();
}

std::string LoginServer::url(const std::string& path) const {
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

void LoginServer::reply(int status, std::string body) {
    std::lock_guard lock(mu_);
    status_ = status;
    body_ = std::move(body);
}

void LoginServer::hold() {
    std::lock_guard lock(mu_);
    hold_ = true;
}

void LoginServer::release() {
    std::lock_guard lock(mu_);
    hold_ = false;
    cv_.notify_all();
}

std::vector<LoginServer::Request> LoginServer::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

int LoginServer::requestCount() const {
    std::lock_guard lock(mu_);
    return static_cast<int>(requests_.size());
}

}  // namespace testsupport
