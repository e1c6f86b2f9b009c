// Morvek::Network::IRpcRecord and RpcRecord<TResult>: one pending request/response call, with
// the caller's callbacks and state and a deadline. A record completes exactly once: the first
// of Success and Faild wins (an atomic compare-and-set), later ones do nothing.
// RpcWaitHandle: steps until its record is done.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "net/rpc/rpc_states_code.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/value.h"

namespace google::protobuf {
class Message;
}

namespace Morvek::Network {

class IRpcRecord {
public:
    virtual ~IRpcRecord() = default;
    virtual std::int32_t RpcId() const = 0;
    // Before the record reaches the network, the time-out asked for (0 or less: the network's
    // default); afterwards the absolute deadline on the network's clock.
    virtual double Timeout() const = 0;
    virtual void SetTimeout(double timeout) = 0;
    virtual bool IsDone() const = 0;
    virtual const engine::Value& Packet() const = 0;
    virtual void Success(const engine::Value& result) = 0;
    virtual void Faild(API::Network::RpcStatesCode responseCode) = 0;
};

// A value taken as TResult: nil stays empty, a value of another type is an InvalidCastError.
template <class T>
struct ResultCast {
    static T from(const engine::Value& v) {
        if constexpr (std::is_same_v<T, engine::Value>) {
            return v;
        } else if constexpr (requires { typename T::element_type; }) {
            using U = typename T::element_type;
            if (v.isNil()) return nullptr;
            if constexpr (std::is_base_of_v<google::protobuf::Message, U>) {
                if (auto p = v.proto()) {
                    if (auto typed = std::dynamic_pointer_cast<U>(*p)) return typed;
                }
            } else {
                if (auto typed = v.object<U>()) return typed;
            }
            throw engine::InvalidCastError("Unable to cast the result of type [" + v.kindName() + "]");
        } else {
            if (v.isNil()) return T{};
            return v.as<T>();
        }
    }
};

template <class TResult>
class RpcRecord final : public IRpcRecord {
public:
    using SuccessCallback = std::function<void(TResult result, const engine::Value& states)>;
    using FaildCallback = std::function<void(API::Network::RpcStatesCode code, const engine::Value& states)>;

    explicit RpcRecord(std::int32_t rpcId) : rpcId_(rpcId) {}

    std::int32_t RpcId() const override { return rpcId_; }
    double Timeout() const override { return timeout_; }
    void SetTimeout(double timeout) override { timeout_ = timeout; }
    bool IsDone() const override { return destroyed_.load() > 0; }
    const engine::Value& Packet() const override { return packet_; }
    void SetPacket(engine::Value packet) { packet_ = std::move(packet); }
    const engine::Value& States() const { return states_; }
    void SetStates(engine::Value states) { states_ = std::move(states); }

    SuccessCallback OnSuccess;
    FaildCallback OnFaild;

    void Success(const engine::Value& result) override {
        if (!claim()) return;
        if (OnSuccess) OnSuccess(ResultCast<TResult>::from(result), states_);
    }
    void Faild(API::Network::RpcStatesCode code) override {
        if (!claim()) return;
        if (OnFaild) OnFaild(code, states_);
    }

private:
    bool claim() {
        int pending = 0;
        return destroyed_.compare_exchange_strong(pending, 1);
    }

    const std::int32_t rpcId_;
    double timeout_ = 0;
    engine::Value states_;
    engine::Value packet_;
    std::atomic<int> destroyed_{0};
};

// The wait handle of a call: each MoveNext asks for another step while the record is pending.
class RpcWaitHandle {
public:
    explicit RpcWaitHandle(std::shared_ptr<IRpcRecord> record) : record_(std::move(record)) {}
    bool MoveNext() { return !record_->IsDone(); }
    engine::Value Current() const { return {}; }
    [[noreturn]] void Reset() { throw engine::NotSupportedError("Specified method is not supported."); }
    bool IsDone() const { return record_->IsDone(); }

private:
    std::shared_ptr<IRpcRecord> record_;
};

}  // namespace Morvek::Network
