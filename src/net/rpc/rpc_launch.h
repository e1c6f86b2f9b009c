// Morvek::IRpcLaunch and Morvek::RpcLaunch: start a request/response call on a network. A
// network has one launcher; Network::Rpc re-arms it for each call, and a launch goes out at
// most once per Rpc. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "net/rpc/plugins.h"
#include "net/rpc/rpc_record.h"

namespace Morvek {

// Holds the Send overloads as templates, which cannot be virtual, so they reach the concrete
// launcher through the protected hooks below. The setters return the launcher for chaining and
// must run before Send, which copies their values into the record.
class IRpcLaunch {
public:
    using WaitHandle = std::shared_ptr<Network::RpcWaitHandle>;
    using Code = API::Network::RpcStatesCode;

    virtual ~IRpcLaunch() = default;
    virtual IRpcLaunch& SetStates(engine::Value states) = 0;
    virtual IRpcLaunch& SetTimeout(float timeout) = 0;

    // The full form; the shorter ones wrap their callbacks and end here. The result reaches
    // success as TResult (engine::Value takes it as it is).
    template <class TResult>
    WaitHandle Send(std::function<void(TResult, const engine::Value&)> success,
                    std::function<void(Code, const engine::Value&)> faild) {
        // With a time-out of 5 set and a request whose RpcId is 7, the record carries id 7 and
        // time-out 5 into Launch. A second Send without re-arming gets nullopt from Prepare and
        // returns null without calling either callback.
        auto request = Prepare();
        if (!request) return nullptr;  // spent
        // Here faild runs before Send returns and no record is created; the null handle gives the
        // caller nothing to wait on.
        if (!*request) {
            if (faild) faild(Code::NotImplemented, CurrentStates());
            return nullptr;
        }
        // The record takes its id from the request and is filled in completely before Launch hands
        // it to the sender.
        auto record = std::make_shared<Network::RpcRecord<TResult>>((*request)->RpcId());
        record->OnSuccess = std::move(success);
        record->OnFaild = std::move(faild);
        record->SetTimeout(CurrentTimeout());
        record->SetStates(CurrentStates());
        // The packet is the request itself, seen as an engine::Object, so whoever receives the
        // record can reach it through Packet().
        record->SetPacket(engine::Value(std::dynamic_pointer_cast<engine::Object>(*request)));
        return Launch(record);
    }
    // Ignores the result: asking for engine::Value makes the record pass it on uncast, so a result
    // of whatever type still counts as success.
    WaitHandle Send(std::function<void()> success, std::function<void()> faild) {
        return Send<engine::Value>(
            [success](engine::Value, const engine::Value&) {
                // The lambda around it is never an empty function, so the record's own test cannot
                // catch a missing callback; it has to be tested here.
                if (success) success();
            },
            [faild](Code, const engine::Value&) {
                if (faild) faild();
            });
    }
    // For callers that need the result but neither the states nor the failure code.
    template <class TResult>
    WaitHandle Send(std::function<void(TResult)> success, std::function<void()> faild) {
        return Send<TResult>(wrap(std::move(success)), [faild](Code, const engine::Value&) {
            if (faild) faild();
        });
    }
    template <class TResult>
    WaitHandle Send(std::function<void(TResult)> success, std::function<void(Code)> faild) {
        return Send<TResult>(wrap(std::move(success)), wrap(std::move(faild)));
    }
    template <class TResult>
    WaitHandle Send(std::function<void(TResult, const engine::Value&)> success, std::function<void(Code)> faild) {
        return Send<TResult>(std::move(success), wrap(std::move(faild)));
    }
    template <class TResult>
    WaitHandle Send(std::function<void(TResult)> success, std::function<void(Code, const engine::Value&)> faild) {
        return Send<TResult>(wrap(std::move(success)), std::move(faild));
    }

protected:
    // Spends the launch: nullopt when it was spent already, else the packer's request (null
    // when the packer built none).
    virtual std::optional<std::shared_ptr<API::Network::IRpcRequest>> Prepare() = 0;
    virtual WaitHandle Launch(std::shared_ptr<Network::IRpcRecord> record) = 0;
    virtual const engine::Value& CurrentStates() const = 0;
    virtual float CurrentTimeout() const = 0;

private:
    // Adapts a callback without states to the full signature; an empty one becomes a callable that
    // does nothing.
    template <class TResult>
    static std::function<void(TResult, const engine::Value&)> wrap(std::function<void(TResult)> f) {
        return [f](TResult r, const engine::Value&) {
            if (f) f(std::move(r));
        };
    }
    static std::function<void(Code, const engine::Value&)> wrap(std::function<void(Code)> f) {
        return [f](Code c, const engine::Value&) {
            if (f) f(c);
        };
    }
};

// Keeps the data of one call at a time and passes the finished record to sender_, whose wait
// handle Send returns unchanged.
class RpcLaunch final : public IRpcLaunch {
public:
    using Sender = std::function<WaitHandle(std::shared_ptr<Network::IRpcRecord>)>;

    RpcLaunch(std::shared_ptr<API::Network::IPacker> packer, Sender sender);

    // Re-arms the launcher: sendable, no states, time-out 0.
    IRpcLaunch& Reset(std::string method, engine::ValueList userParams);
    IRpcLaunch& SetStates(engine::Value states) override;
    IRpcLaunch& SetTimeout(float timeout) override;

    const std::string& Method() const { return method_; }
    const engine::ValueList& UserParams() const { return userParams_; }
    float Timeout() const { return timeout_; }

protected:
    std::optional<std::shared_ptr<API::Network::IRpcRequest>> Prepare() override;
    WaitHandle Launch(std::shared_ptr<Network::IRpcRecord> record) override { return sender_(std::move(record)); }
    const engine::Value& CurrentStates() const override { return states_; }
    float CurrentTimeout() const override { return timeout_; }

private:
    std::string method_;
    engine::ValueList userParams_;
    engine::Value states_;
    float timeout_ = 0;
    std::shared_ptr<API::Network::IPacker> packer_;
    Sender sender_;
    // False until the first Reset, so a Send on a new launcher returns null.
    bool sendable_ = false;
};

}  // namespace Morvek
