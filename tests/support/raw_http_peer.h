// testsupport::RawHttpPeer: an HTTP/1.1 peer on 127.0.0.1 that answers each connection with
// exactly the bytes a test scripts, for what a real server will not do: a wrong or missing
// Content-Length, a close at a chosen offset, a range ignored, odd redirects, a stall, a head or
// body dribbled out. One
// connection at a time, each closed after its reply; run by its own thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RawHttpPeer {
public:
    struct Request {
        std::string method, target;
        std::vector<std::pair<std::string, std::string>> headers;
        std::optional<std::string> header(const std::string& name) const;
    };
    struct Reply {
        std::string head;  // status line and header lines, without the blank line
        std::string body;
        std::optional<std::size_t> closeAt;            // close after this many body bytes
        std::chrono::milliseconds stall{0};            // silence after the head
        std::chrono::milliseconds stallBeforeHead{0};  // silence before the head
        std::chrono::milliseconds headLineGap{0};      // silence before each head line
        std::size_t bodyChunk = 0;                     // with bodyGap: the body in pieces this large
        std::chrono::milliseconds bodyGap{0};          // silence before each piece
    };
    using Handler = std::function<Reply(const Request&)>;

    // "HTTP/1.1 <status> X" with the given header lines, Content-Length of the body added.
    static Reply make(int status, std::string body, std::vector<std::string> headerLines = {});

    explicit RawHttpPeer(Handler handler);
    ~RawHttpPeer();

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;
    void setHandler(Handler handler);

private:
    void serve();
    void answer(int fd);
    bool sendAll(int fd, const char* data, std::size_t n);
    void pause(std::chrono::milliseconds d);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mu_;
    Handler handler_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace testsupport
