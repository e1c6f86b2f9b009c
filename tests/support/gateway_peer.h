// testsupport::GatewayPeer: a game gateway on 127.0.0.1 that speaks the wire protocol from the
// server's side, run by its own thread. It reassembles the client's frames (6-byte header,
// Snappy bodies), answers ClientVertifyReq (success, refusal or nothing), echoes Ping, and can
// send any frame plain, compressed and/or scrambled, close or reset the connection, go silent,
// stop listening so that connects are refused, or turn connections beyond a number away.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "platform/runtime/ip_end_point.h"

namespace testsupport {

class GatewayPeer {
public:
    using Bytes = std::vector<std::uint8_t>;
    enum class Verify { Succeed, Refuse, Ignore };
    struct Frame {
        int msgId = 0;
        Bytes body;  // decompressed
        bool compressed = false;
        int connection = 0;  // index of the served connection, in accept order
    };
    struct VertifyReq {
        std::uint8_t source = 0;
        std::uint64_t uid = 0;
        std::string token;
        int connection = 0;
    };

    // Frame ids of the gateway protocol.
    static constexpr int ClientVertifyReqId = 1, ClientVertifySucceedRetId = 2, ClientVertifyFailedRetId = 3,
                         HeartBeatId = 4, PingId = 71;

    GatewayPeer();
    ~GatewayPeer();
    GatewayPeer(const GatewayPeer&) = delete;
    GatewayPeer& operator=(const GatewayPeer&) = delete;

    engine::IPEndPoint endPoint() const;
    // "127.0.0.1:<port>", as a login reply names the gateway.
    std::string address() const;

    void setVerify(Verify v);
    // With Verify::Succeed, only this uid and token verify; any other request is refused.
    void expectToken(std::uint64_t uid, std::string token);
    void setEchoPing(bool on);
    // A silent peer reads on but answers nothing and sends nothing it is asked to.
    void setSilent(bool on);

    // Connections after the first n are turned away: closed at once in an orderly way, what they
    // send read and dropped, so that the client sees the close before any reply. They are not
    // counted as accepted.
    void serveConnections(int n);
    int turnedAway() const;

    int accepted() const;
    bool waitAccepted(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Frames the client sent, over all connections, in arrival order.
    std::vector<Frame> frames() const;
    int count(int msgId) const;
    bool waitCount(int msgId, int n, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::vector<VertifyReq> vertifyRequests() const;
    // Whether the client closed served connection i (false for one not yet accepted).
    bool clientClosed(int connection) const;
    // Raw bytes the latest connection received.
    Bytes rawReceived() const;

    // One frame to the latest connection; compress and scramble set its flag bits.
    void sendFrame(int msgId, const Bytes& body, bool compress = false, bool scramble = false);
    void sendBytes(const Bytes& bytes);
    // The same to served connection i (nothing when there is none).
    void sendFrameTo(int connection, int msgId, const Bytes& body, bool compress = false, bool scramble = false);
    void sendBytesTo(int connection, const Bytes& bytes);
    void closeConnection(int connection);
    static Bytes encodeFrame(int msgId, const Bytes& body, bool compress, bool scramble);
    static Bytes succeedRetBody(std::uint64_t uid);

    void closeConnection();
    void resetConnection();
    bool waitClientClosed(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Closes the listening socket: further connects are refused. Connections stay. The port stays
    // bound, so no other test's listener can take it and answer the refused connects.
    void stopAccepting();

private:
    struct Connection;
    void accept();
    void read(const std::shared_ptr<Connection>& c);
    void drain(const std::shared_ptr<Connection>& c);
    void onFrame(const std::shared_ptr<Connection>& c, Frame frame);
    void write(const std::shared_ptr<Connection>& c, Bytes bytes);
    void writeNext(const std::shared_ptr<Connection>& c);
    std::shared_ptr<Connection> latest() const;
    std::shared_ptr<Connection> at(int connection) const;
    void send(const std::shared_ptr<Connection>& c, const Bytes& bytes);
    void close(const std::shared_ptr<Connection>& c);
    template <class Pred>
    bool waitFor(std::chrono::milliseconds timeout, Pred pred);

    asio::io_context io_;
    asio::ip::tcp::acceptor acceptor_;
    asio::ip::tcp::socket portHold_;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::shared_ptr<Connection>> connections_;
    std::vector<Frame> frames_;
    std::vector<VertifyReq> vertify_;
    Verify verify_ = Verify::Succeed;
    std::optional<VertifyReq> expected_;
    bool echoPing_ = true;
    bool silent_ = false;
    int acceptedCount_ = 0;
    int serveLimit_ = -1;  // none
    int turnedAway_ = 0;
};

}  // namespace testsupport
