// HTTP response heads and bodies as the client's web request reads them: a loopback peer answers
// every request with the input bytes and closes. The peer is also the proxy of every URL, so a
// redirect elsewhere stays on loopback.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/web/web_request.h"

namespace {

// Runs a small server thread beside the client under test. The constructor opens one listening
// socket and points the proxy variables at it; the socket then serves the whole process. For each
// input, a new thread answers connections with the same reply while the main thread sends a
// request and waits for it to finish. The stop flag then ends the thread, which must be joined
// before the next input starts its own.
struct Peer {
    int listener = -1;
    int port = 0;
    Peer() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so the kernel picks a free one, and getsockname reads it back.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            std::abort();
        port = ntohs(a.sin_port);
        const std::string proxy = "http://127.0.0.1:" + std::to_string(port);
        // An exemption list inherited from the environment could let a host bypass the peer, so
        // both NO_PROXY spellings are cleared as well.
        for (const char* name : {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"})
            ::setenv(name, proxy.c_str(), 1);
        ::unsetenv("NO_PROXY");
        ::unsetenv("no_proxy");
    }
    void serve(const std::string& reply, const std::atomic<bool>& stop) const {
        while (!stop.load()) {
            pollfd p{listener, POLLIN, 0};
            // The 5 ms limit lets the loop notice the stop flag when nobody connects.
            if (::poll(&p, 1, 5) > 0) serveOnce(reply);
        }
    }
    // Reads the request head, answers with the reply and closes.
    void serveOnce(const std::string& reply) const {
        int c = ::accept(listener, nullptr, nullptr);
        if (c < 0) return;
        // Two seconds per receive, so a silent client cannot block the thread and the later join
        // for good.
        timeval limit{2, 0};
        ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        std::string head;
        char buf[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        std::size_t off = 0;
        while (off < reply.size()) {
            // If the client has already closed, MSG_NOSIGNAL turns the SIGPIPE that would kill the
            // process into an error return.
            ssize_t n = ::send(c, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
            if (n <= 0) break;
            off += static_cast<std::size_t>(n);
        }
        ::shutdown(c, SHUT_WR);
        // Reads until the client closes, because closing a socket with unread data can reset the
        // connection and lose the reply.
        while (::recv(c, buf, sizeof buf, 0) > 0) {}
        ::close(c);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Peer peer;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::atomic<bool> stop{false};
    std::thread server([&] { peer.serve(reply, stop); });
    auto req = engine::web::WebRequest::get("http://127.0.0.1:" + std::to_string(peer.port) + "/login");
    req->setTimeout(std::chrono::milliseconds(2000));
    req->send();
    while (!req->isDone()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    (void)req->responseCode();
    (void)req->responseHeader("Content-Type");
    (void)req->text();
    // Set before the join, or the thread would never leave its loop; it borrows reply and stop
    // from this stack frame.
    stop = true;
    server.join();
    return 0;
}
