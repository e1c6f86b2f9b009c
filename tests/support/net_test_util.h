// Fixtures shared by the network tests: a connector over fake sockets and an event recorder.
#pragma once

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/transport/socket_connector.h"
#include "platform/runtime/error_text.h"
#include "support/fake_stream_socket.h"

namespace nettest {

inline std::string what(std::exception_ptr e) { return e ? engine::errorText(e, "?") : "null"; }

template <class E>
bool is(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

inline const engine::IPEndPoint kEndPoint{"127.0.0.1", 9};

// Waits until no I/O completion holds the object any more (only its `owners` remain), so that
// the test's locals may go.
template <class T>
void quiesce(const std::shared_ptr<T>& p, long owners) {
    for (int i = 0; i < 5000; ++i) {
        // Copying is an acquire-release step on the count: it orders us after the completion's
        // release of its reference.
        std::shared_ptr<T> probe = p;
        if (probe.use_count() <= owners + 1) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A connector whose every attempt gets a new fake socket, shaped by `script`.
class FakeConnector : public Morvek::Socket::SocketConnector {
public:
    explicit FakeConnector(std::optional<engine::IPEndPoint> ep = kEndPoint)
        : SocketConnector("fake", std::move(ep), Morvek::Socket::ProtocolType::Tcp) {}
    ~FakeConnector() override {
        for (auto& s : sockets) s->dropPending();
    }

    std::function<void(testsupport::FakeStreamSocket&)> script;
    std::vector<std::shared_ptr<testsupport::FakeStreamSocket>> sockets;
    testsupport::FakeStreamSocket& last() { return *sockets.back(); }

protected:
    std::shared_ptr<engine::StreamSocket> MakeSocket(const engine::IPEndPoint&) override {
        auto s = std::make_shared<testsupport::FakeStreamSocket>();
        if (script) script(*s);
        sockets.push_back(s);
        return s;
    }
};

// Records a connector's or channel's events as lines.
class Recorder {
public:
    void add(std::string line) {
        // Notified under the lock: a waiter may destroy the recorder as soon as it wakes.
        std::lock_guard lock(mu_);
        lines_.push_back(std::move(line));
        cv_.notify_all();
    }
    // Waits until a line starting with prefix has been recorded.
    bool waitFor(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, timeout, [&] {
            for (const auto& l : lines_)
                if (l.rfind(prefix, 0) == 0) return true;
            return false;
        });
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(mu_);
        return lines_;
    }
    void clear() {
        std::lock_guard lock(mu_);
        lines_.clear();
    }

    void watch(Morvek::API::Socket::ISocket& s) {
        s.OnConnecting().add([this](auto&, const engine::IPEndPoint& ep) { add("connecting " + ep.toString()); });
        s.OnConnected().add([this](auto&) { add("connected"); });
        s.OnClosed().add([this](auto&, std::exception_ptr e) { add("closed " + what(e)); });
        s.OnMessage().add([this](auto&, Morvek::ByteSegment seg, std::uint64_t) {
            std::lock_guard lock(mu_);
            bytes_.insert(bytes_.end(), seg.data(), seg.data() + seg.Count);
            lines_.push_back("message " + std::to_string(seg.Count));
            cv_.notify_all();
        });
        s.OnError().add([this](auto&, std::exception_ptr e) { add("error " + what(e)); });
        s.OnBufferFull().add([this](auto&, Morvek::ByteSegment seg) { add("full " + std::to_string(seg.Count)); });
        s.OnBufferDrain().add([this](auto&) { add("drain"); });
    }
    std::vector<std::uint8_t> bytes() const {
        std::lock_guard lock(mu_);
        return bytes_;
    }

private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::vector<std::string> lines_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace nettest
