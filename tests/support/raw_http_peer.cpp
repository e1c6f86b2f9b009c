/*
 * Serves scripted replies from one background thread: serve() waits for a connection, answer()
 * reads a request head, records it, asks the handler for a Reply and sends it with the delays and
 * cuts it names. The handler and the recorded requests are shared with the test's thread under
 * mu_. stop_ is checked in the waiting and sending loops, which lets the destructor end the thread
 * in the middle of a scripted stall.
 */
#include "raw_http_peer.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/runtime/text.h"

namespace testsupport {

namespace {

using engine::text::asciiLower;

std::string trim(const std::string& s) { return std::string(engine::text::trim(s, " \t\r\n")); }

}  // namespace

// Names compare without regard to case, and the first match wins when a header is repeated.
std::optional<std::string> RawHttpPeer::Request::header(const std::string& name) const {
    for (const auto& [k, v] : headers)
        if (asciiLower(k) == asciiLower(name)) return v;
    return std::nullopt;
}

RawHttpPeer::Reply RawHttpPeer::make(int status, std::string body, std::vector<std::string> headerLines) {
    Reply r;
    // The length is taken here, before body is moved from below. The head ends without a line
    // break, since answer() appends the rest.
    r.head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size());
    for (const auto& h : headerLines) r.head += "\r\n" + h;
    r.body = std::move(body);
    return r;
}

RawHttpPeer::RawHttpPeer(Handler handler) : handler_(std::move(handler)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0)
        throw std::runtime_error("RawHttpPeer: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket is listening and port_ is set. Clients may connect as soon as
    // the constructor returns; the backlog holds them until they are accepted.
    thread_ = std::thread([this] { serve(); });
}

RawHttpPeer::~RawHttpPeer() {
    stop_.store(true);
    // The join comes before the close, because the thread still polls listenFd_ until it sees
    // stop_.
    thread_.join();
    ::close(listenFd_);
}

std::string RawHttpPeer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<RawHttpPeer::Request> RawHttpPeer::requests() const {
    std::lock_guard lock(mu_);
    return requests_;
}

// Applies to requests that look up the handler afterwards; a reply already being made keeps the
// copy it took.
void RawHttpPeer::setHandler(Handler handler) {
    std::lock_guard lock(mu_);
    handler_ = std::move(handler);
}

void RawHttpPeer::pause(std::chrono::milliseconds d) {
    auto end = std::chrono::steady_clock::now() + d;
    while (!stop_.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// send may take only part of the data, so this loops over the remainder. MSG_NOSIGNAL turns a
// write to a closed peer into an error instead of a SIGPIPE that would kill the test process. Zero
// bytes count as success.
bool RawHttpPeer::sendAll(int fd, const char* data, std::size_t n) {
    while (n > 0 && !stop_.load()) {
        ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
    return n == 0;
}

void RawHttpPeer::serve() {
    while (!stop_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        // The short timeout bounds how long the thread goes without looking at stop_.
        if (::poll(&p, 1, 20) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void RawHttpPeer::answer(int fd) {
    std::string in;
    char buf[4096];
    // Reads up to the blank line only; a request body is not waited for or parsed. A client that
    // closes before then is dropped without being recorded.
    while (in.find("\r\n\r\n") == std::string::npos && !stop_.load()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        in.append(buf, static_cast<std::size_t>(n));
    }
    if (stop_.load()) return;
    Request req;
    std::size_t pos = in.find("\r\n");
    std::string first = in.substr(0, pos);
    auto sp1 = first.find(' '), sp2 = first.rfind(' ');
    req.method = first.substr(0, sp1);
    // The target lies between the first and last space: "GET /a HTTP/1.1" has them at 3 and 6,
    // giving "/a". With fewer than two spaces it stays empty.
    if (sp1 != std::string::npos && sp2 > sp1) req.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    std::size_t end = in.find("\r\n\r\n");
    // pos stands on the line break before the next header. In "GET / HTTP/1.1", "Host: a", blank
    // line, it goes from 14 to 23, which equals end, so the loop stops.
    while (pos < end) {
        std::size_t next = in.find("\r\n", pos + 2);
        std::string line = in.substr(pos + 2, next - pos - 2);
        auto colon = line.find(':');
        if (colon != std::string::npos)
            req.headers.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        pos = next;
    }
    Handler h;
    {
        std::lock_guard lock(mu_);
        // Recorded before the handler runs, so the request is visible even if the reply is cut.
        // The handler is copied and called outside the lock, so it may itself call requests() or
        // setHandler().
        requests_.push_back(req);
        h = handler_;
    }
    Reply r = h(req);
    pause(r.stallBeforeHead);
    std::string head = r.head + "\r\nConnection: close\r\n\r\n";
    if (r.headLineGap.count() > 0) {
        for (std::size_t at = 0; at < head.size() && !stop_.load();) {
            std::size_t end = head.find("\r\n", at);
            // Each piece keeps its line break, and the closing blank line is a piece of its own,
            // with its own gap.
            end = end == std::string::npos ? head.size() : end + 2;
            pause(r.headLineGap);
            if (!sendAll(fd, head.data() + at, end - at)) return;
            at = end;
        }
    } else if (!sendAll(fd, head.data(), head.size())) {
        return;
    }
    pause(r.stall);
    // A closeAt beyond the body has no effect. With a 10-byte body from make() and closeAt 4, the
    // client is promised 10 bytes and gets 4.
    std::size_t n = std::min(r.body.size(), r.closeAt.value_or(r.body.size()));
    if (r.bodyChunk > 0 && r.bodyGap.count() > 0) {
        // The last piece may be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2.
        for (std::size_t at = 0; at < n && !stop_.load(); at += r.bodyChunk) {
            pause(r.bodyGap);
            if (!sendAll(fd, r.body.data() + at, std::min(r.bodyChunk, n - at))) return;
        }
    } else {
        sendAll(fd, r.body.data(), n);
    }
    ::shutdown(fd, SHUT_WR);
}

}  // namespace testsupport
