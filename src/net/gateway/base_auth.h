// Morvek::API::Network::BaseAuth: the handshake of a new connection (send the agreement, wait
// for the accepting answer or a real-time deadline), and NullAuth, which accepts at once.
//
// Threads: Authorized runs on the I/O thread that completed the connect, Acceptable on the
// receiving thread, Tick on the main thread; SyncRoot (re-entrant) serialises them. The
// network's success and faild callbacks run while SyncRoot is held.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "net/rpc/plugins.h"
#include "net/transport/i_tick.h"

namespace Morvek::API::Network {

class BaseAuth : public IAuth, public ITick {
public:
    enum class AcceptResults : std::int32_t { Ignore = 0, Success = 1, Faild = 2 };
    // What GetAuthorizedAgreement hands on: a message, a list of them (a List value), nil for
    // no handshake, or an error to fail it.
    struct Agreement {
        engine::Value Packet;
        std::exception_ptr Error;
    };
    using Protocol = std::function<void(const Agreement&)>;

    void Authorized(AuthSender sender, std::function<void()> success,
                    std::function<void(std::exception_ptr)> faild) override;
    bool Authenticated() const override { return authenticated_.load(); }
    bool Sendable() const override { return authenticated_.load(); }
    bool Acceptable(const engine::Value& packet) override;
    void Tick(float elapseSeconds, float realElapseSeconds) override;

    virtual float Timeout() const { return 3.0f; }
    void Deauthorize() {
        authenticated_.store(false);
        authorizing_.store(false);
    }
    bool Authorizing() const { return authorizing_.load(); }
    std::shared_ptr<std::recursive_mutex> SyncRoot() const { return syncRoot_; }
    void SetSyncRoot(std::shared_ptr<std::recursive_mutex> root) { syncRoot_ = std::move(root); }

protected:
    virtual void GetAuthorizedAgreement(Protocol protocol) = 0;
    virtual AcceptResults AcceptAuthorized(const engine::Value& packet) = 0;
    virtual bool PacketReceiveFilter(const engine::Value&) { return true; }

private:
    bool SendStep(const Agreement& p);
    void Verify(const engine::Value& packet);
    void Succeed();
    void Fail(std::exception_ptr ex);

    std::function<void()> success_;
    std::function<void(std::exception_ptr)> faild_;
    AuthSender sender_;
    std::atomic<bool> authorizing_{false};
    std::atomic<bool> authenticated_{false};
    // Clocks: the plugin lives as long as its token; double keeps long sums exact.
    std::atomic<double> authorizingTimestamp_{0};
    std::atomic<double> timestamp_{0};
    std::shared_ptr<std::recursive_mutex> syncRoot_ = std::make_shared<std::recursive_mutex>();
};

class NullAuth final : public BaseAuth {
protected:
    void GetAuthorizedAgreement(Protocol protocol) override { protocol({}); }
    AcceptResults AcceptAuthorized(const engine::Value&) override { return AcceptResults::Success; }
};

class NullHeartBeat final : public IHeartBeat {
public:
    void MissHeartBeat(int) override {}
    NullHeartBeat& Instance() { return *this; }
};

}  // namespace Morvek::API::Network
