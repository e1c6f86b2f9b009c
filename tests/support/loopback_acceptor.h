// testsupport::listenOnLoopback: opens a test peer's acceptor on 127.0.0.1 at a free port and
// starts listening; the port is the acceptor's local end point.
#pragma once

#include <asio/ip/address.hpp>
#include <asio/ip/tcp.hpp>

namespace testsupport {

inline void listenOnLoopback(asio::ip::tcp::acceptor& acceptor) {
    asio::ip::tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    acceptor.open(ep.protocol());
    acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true));
    acceptor.bind(ep);
    acceptor.listen();
}

}  // namespace testsupport
