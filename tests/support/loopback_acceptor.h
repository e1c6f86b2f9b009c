// The acceptor of a test peer that serves on its own I/O thread: listenOnLoopback opens it on
// 127.0.0.1 at a free port (the port is the acceptor's local end point); stopPeer closes it and
// the peer's connections on that thread, then stops the thread.
#pragma once

#include <thread>

#include <asio/detail/socket_option.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/post.hpp>
#include <sys/socket.h>

namespace testsupport {

// Lets a socket that is only bound hold a listener's port once the listener closes.
using ReusePort = asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>;

inline void listenOnLoopback(asio::ip::tcp::acceptor& acceptor) {
    asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(ep.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.set_option(ReusePort(true));
    acceptor.bind(ep);
    acceptor.listen();
}

// connections: shared pointers to connections that each have a socket.
template <class Connections>
void stopPeer(asio::io_context& io, asio::ip::tcp::acceptor& acceptor, Connections& connections, std::thread& thread) {
    asio::post(io, [&] {
        asio::error_code ec;
        acceptor.close(ec);
        for (auto& c : connections) c->socket.close(ec);
    });
    io.stop();
    thread.join();
}

}  // namespace testsupport
