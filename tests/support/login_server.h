// testsupport::LoginServer: a login service on 127.0.0.1 (cpp-httplib, own thread), plain http
// or, given a certificate, https. It records every POST /login and answers with the reply set by
// the test: a status and a body, or no answer at all until release() (or the server's end).
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

struct SelfSignedCert;

class LoginServer {
public:
    struct Request {
        std::string body;
        std::multimap<std::string, std::string> headers;
        std::string target;  // path and query
    };

    // https with that certificate when given one.
    explicit LoginServer(const SelfSignedCert* tls = nullptr);
    ~LoginServer();
    LoginServer(const LoginServer&) = delete;
    LoginServer& operator=(const LoginServer&) = delete;

    // "http://127.0.0.1:<port>" + path (https with a certificate)
    std::string url(const std::string& path = "/login") const;
    void reply(int status, std::string body);
    // Requests wait unanswered until release().
    void hold();
    void release();

    std::vector<Request> requests() const;
    int requestCount() const;

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    bool tls_ = false;
    std::thread thread_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<Request> requests_;
    int status_ = 200;
    std::string body_ = "{}";
    bool hold_ = false;
};

}  // namespace testsupport
