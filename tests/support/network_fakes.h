// Fake plugins and messages for the network tests. The fake packer frames a message as the
// real one does (6-byte header with the body length, then the body).
#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "net/rpc/i_network.h"
#include "net/rpc/plugins.h"
#include "net/stream/byte_segment.h"
#include "net/transport/i_tick.h"
#include "platform/runtime/errors.h"

namespace nettest {

using Bytes = std::vector<std::uint8_t>;

// Message id 1: a text.
struct TextMsg : engine::Object {
    explicit TextMsg(std::string t) : text(std::move(t)) {}
    std::string typeName() const override { return "TextMsg"; }
    std::string text;
};

// Message id 5: a request; id 2: a response.
struct TestRequest : engine::Object, Morvek::API::Network::IRpcRequest {
    TestRequest(int id, std::string m) : rpcId(id), method(std::move(m)) {}
    std::string typeName() const override { return "TestRequest"; }
    std::int32_t RpcId() const override { return rpcId; }
    int rpcId;
    std::string method;
};

struct TestResponse : engine::Object, Morvek::API::Network::IRpcResponse {
    TestResponse(int id, int code, engine::Value r) : rpcId(id), code(code), result(std::move(r)) {}
    std::string typeName() const override { return "TestResponse"; }
    std::int32_t RpcId() const override { return rpcId; }
    std::int32_t ResponseCode() const override { return code; }
    engine::Value Result() const override { return result; }
    int rpcId, code;
    engine::Value result;
};

// Appends the value low byte first: 258 becomes 02 01 00 00. The unsigned cast comes before the
// shift so that negative values split into plain bytes, -1 giving four FF.
inline void put32(Bytes& b, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
// Reverse of put32(); the caller must guarantee four readable bytes. The value is put together
// unsigned because the top byte may reach the sign bit.
inline std::int32_t get32(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

// A frame as the packer lays it out (length field = body length).
inline Bytes packerFrame(int id, const Bytes& body) {
    // Bytes 0 to 2 hold the length, low byte first, and byte 4 the id, so an id must fit in one
    // byte and a body in 24 bits. Id 5 with a four-byte body starts 04 00 00 00 05 00.
    Bytes f{static_cast<std::uint8_t>(body.size()),
            static_cast<std::uint8_t>(body.size() >> 8),
            static_cast<std::uint8_t>(body.size() >> 16),
            0,
            static_cast<std::uint8_t>(id),
            0};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}
// The same frame as it travels on the wire (length field = body + 2).
inline Bytes wireFrame(int id, const Bytes& body) {
    Bytes f = packerFrame(id, body);
    // The text "hi" has a two-byte body, so its length field reads 2 from packerFrame() and 4
    // here; the remaining header bytes are unchanged.
    const std::size_t len = body.size() + 2;
    f[0] = static_cast<std::uint8_t>(len);
    f[1] = static_cast<std::uint8_t>(len >> 8);
    f[2] = static_cast<std::uint8_t>(len >> 16);
    return f;
}
inline Bytes textFrame(const std::string& text) { return wireFrame(1, Bytes(text.begin(), text.end())); }
// A response frame; result >= 0 adds an int32 result.
inline Bytes responseFrame(int rpcId, int code, int result = -1) {
    Bytes body;
    put32(body, rpcId);
    put32(body, code);
    // A negative result means none, so a negative number cannot be sent as a result this way.
    if (result >= 0) put32(body, result);
    return wireFrame(2, body);
}

// Turns the test messages into frames and back, choosing the id by the packet's type. Some method
// names and texts trigger special outcomes, so a test picks a failure through the data it sends.
class FakePacker : public Morvek::API::Network::IPacker, public Morvek::ITick {
public:
    std::shared_ptr<Morvek::API::Network::IRpcRequest> Rpc(const std::string& method,
                                                           const engine::ValueList&) override {
        if (method == "none") return nullptr;
        // Ids count up from 1, which lets a test predict the id that its response frame must
        // carry.
        return std::make_shared<TestRequest>(++nextId, method);
    }
    Morvek::ByteSegment Packed(const engine::Value& packet) override {
        Bytes body;
        int id;
        if (auto t = packet.object<TextMsg>()) {
            id = 1;
            body.assign(t->text.begin(), t->text.end());
            // Thrown before the buffer is assigned, so the previously packed frame stays as it
            // was.
            if (t->text == "unpackable") throw engine::NotSupportedError("cannot pack");
        } else if (auto r = packet.object<TestRequest>()) {
            id = 5;
            put32(body, r->rpcId);
        } else {
            throw engine::NotSupportedError("Can not find msg info");
        }
        // Held in a member so that the bytes outlive this call; the next successful Packed()
        // replaces them.
        buffer = packerFrame(id, body);
        return Morvek::ByteSegment(buffer);
    }
    // Needs at least the six header bytes. The body size comes from the segment's count, not from
    // the header's length field, which is not read.
    engine::Value Unpacked(Morvek::ByteSegment frame) override {
        const std::uint8_t* p = frame.data();
        const int id = p[4];
        const std::uint8_t* body = p + 6;
        const int n = frame.Count - 6;
        switch (id) {
            case 1: return engine::Value(std::make_shared<TextMsg>(std::string(body, body + n)));
            case 2:
                // Needs eight body bytes for the id and code; a result is read only from twelve
                // up. responseFrame(7, 0, 42) gives twelve and yields 42, while responseFrame(7,
                // 0) gives eight and yields an empty value.
                return engine::Value(std::make_shared<TestResponse>(
                    get32(body), get32(body + 4), n >= 12 ? engine::Value(get32(body + 8)) : engine::Value()));
            case 3: return {};
            // Id 5 ends here too: requests are packed but never unpacked.
            default: throw engine::NotSupportedError("Can not find msg info , msg id is [" + std::to_string(id) + "]");
        }
    }
    void Tick(float, float) override { ++ticks; }

    std::atomic<int> nextId{0};
    std::atomic<int> ticks{0};
    Bytes buffer;
};

// Handshake: sends "hello"; the reply "welcome" completes it, "denied" fails it, "refuse-foreign"
// fails it with a foreign error. Other packets are ordinary traffic.
class FakeAuth : public Morvek::API::Network::IAuth {
public:
    void Authorized(Morvek::API::Network::AuthSender sender, std::function<void()> success,
                    std::function<void(std::exception_ptr)> faild) override {
        {
            std::lock_guard lock(mu);
            success_ = std::move(success);
            faild_ = std::move(faild);
        }
        // The callbacks are stored and the flags cleared before the greeting goes out, because
        // Acceptable() may handle the reply before sender returns; clearing them later could wipe
        // out a completed handshake.
        authenticated = false;
        sendable = false;
        ++handshakes;
        sendResult = sender(engine::Value(std::make_shared<TextMsg>("hello")));
    }
    bool Authenticated() const override { return authenticated; }
    bool Sendable() const override { return sendable; }
    // Returns false for the handshake replies it acts on and true for other packets, including
    // those that are not text.
    bool Acceptable(const engine::Value& packet) override {
        auto t = packet.object<TextMsg>();
        if (!t) return true;
        if (t->text == "welcome") {
            // Both flags are set before the callback runs, so code called from it already sees the
            // handshake as complete.
            sendable = true;
            authenticated = true;
            call(success_);
            return false;
        }
        if (t->text == "denied") {
            failWith(std::make_exception_ptr(engine::InvalidCredentialError("denied")));
            return false;
        }
        if (t->text == "refuse-foreign") {
            failWith(std::make_exception_ptr(engine::IOError("foreign")));
            return false;
        }
        if (t->text == "auth-throws") throw engine::Error("auth check");
        return true;
    }
    // Also lets a test fail the handshake directly, with an error of its choice. The callback is
    // copied under the lock and run after it is released, so it may start a new handshake through
    // Authorized(), which takes the same mutex. Does nothing before the first Authorized().
    void failWith(std::exception_ptr e) {
        std::function<void(std::exception_ptr)> f;
        {
            std::lock_guard lock(mu);
            f = faild_;
        }
        if (f) f(e);
    }

    std::atomic<bool> authenticated{false}, sendable{false};
    std::atomic<int> handshakes{0};
    std::atomic<Morvek::API::Socket::SendResults> sendResult{Morvek::API::Socket::SendResults::Faild};

private:
    // f refers to a member that Authorized() may replace, so it is read only under the lock and
    // the copy is what runs.
    void call(const std::function<void()>& f) {
        std::function<void()> copy;
        {
            std::lock_guard lock(mu);
            copy = f;
        }
        if (copy) copy();
    }
    std::mutex mu;
    std::function<void()> success_;
    std::function<void(std::exception_ptr)> faild_;
};

// Reconnects with any reason but none, as long as `agree` holds.
class FakeReconnection : public Morvek::API::Network::IReconnection, public Morvek::IInitialize {
public:
    // Must run before a Reconnect() that is agreed to, which uses the stored pointer unchecked.
    void Initialize(Morvek::API::Network::INetwork& n) override { network = &n; }
    bool Reconnect(std::exception_ptr last) override {
        if (!agree || !last) return false;
        // Counted before Connect(), so anything that call triggers already sees the new count.
        ++reconnects;
        network->Connect(nullptr);
        return true;
    }
    void Reconnected() override { ++reconnected; }

    Morvek::API::Network::INetwork* network = nullptr;
    bool agree = true;
    int reconnects = 0, reconnected = 0;
};

class FakeHeartBeat : public Morvek::API::Network::IHeartBeat {
public:
    void MissHeartBeat(int count) override { counts.push_back(count); }
    std::vector<int> counts;
};

class FakePing : public Morvek::IPing {
public:
    int Ping() const override { return 42; }
    void AcceptPacket(const engine::Value& packet) override {
        // Throws before the count goes up, so accepted leaves out the packet that failed.
        if (auto t = packet.object<TextMsg>(); t && t->text == "ping-throws") throw engine::Error("ping check");
        ++accepted;
    }
    int accepted = 0;
};

}  // namespace nettest
