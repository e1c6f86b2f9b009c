// The script bridge between host events and the scripts' "EventBridge", on a real VM.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/raw_proto.h"
#include "net/stream/bytes_stream.h"
#include "net/stream/events.h"
#include "script/lua_proto_raw.h"
#include "script_host_fixture.h"

namespace {

// Runs a host whose scripts write down what the bridge hands them, so a test fires events in C++
// and then compares one string read back from the VM.
class LuaBridgeTest : public ScriptHostFixture {
protected:
    // A test that passes its own bridge script still gets the empty calls list, which is put in
    // front of it. Scripts run only once the test steps frames.
    void start(const std::string& bridge = kBridge) {
        Morvek::EventCenter::recordMainThread();
        content(install, {{"lua.ab", {{"Main.lua.bytes", "calls = {}\n" + bridge}}}});
        startHost();
        bridgeOf = host->getComponent<LuaBridge>();
    }
    // The calls so far, one line each, arguments joined with ",".
    std::string calls() { return run("return table.concat(calls, ';')"); }

    // Each handler adds one line, its name first. select("#") counts nil arguments too, so they
    // show up as "nil" instead of cutting the line short. A userdata with a name is written as
    // raw, name and buffer length, so two bytes of FrameData end in ":2".
    static constexpr const char* kBridge = R"(
        local function record(fn, ...)
            local parts = { fn }
            for i = 1, select("#", ...) do
                local v = select(i, ...)
                if type(v) == "userdata" and v.name then v = "raw:" .. v.name .. ":" .. #v.buffer end
                parts[#parts + 1] = tostring(v)
            end
            calls[#calls + 1] = table.concat(parts, ",")
        end
        EventBridge = {
            onProtoMsgParse = function(...) record("proto", ...) end,
            onBinMsgParse = function(...) record("bin", ...) end,
            onHttpMsgParse = function(...) record("http", ...) end,
            onLuaEventParse = function(name, ...)
                if name == "raise" then error("handler failed") end
                record("event", name, ...)
            end,
        }
    )";
    // Null until start() has run.
    LuaBridge* bridgeOf = nullptr;
};

TEST_F(LuaBridgeTest, MessagesReachTheirHandlers) {
    start();
    frames();
    LogicEvent::fire("on_ProtoMsgParse", {engine::Value("ChessData"), engine::Value(engine::Bytes{1, 2})});
    LogicEvent::fire("on_BinMsgParse", {engine::Value("Bin"), engine::Value(engine::Bytes{7})});
    Morvek::Events::fire("on_HttpMsgParse", std::string("login"), std::string("{}"), std::string("timeout"));
    Morvek::Events::fire("onEnterSpace", std::uint32_t{3});
    Morvek::Events::fire("onLeaveSpace");
    // The first argument becomes the event name for the scripts, so hpChanged arrives and
    // updateMainRoleProp does not.
    Morvek::Events::fire("updateMainRoleProp", std::string("hpChanged"), engine::Value(1), engine::Value(2));
    // The proto message gets the protoMsg. prefix on its way while the binary one keeps its bare
    // name. Events without a handler of their own share onLuaEventParse.
    EXPECT_EQ(calls(),
              "proto,protoMsg.ChessData,\x01\x02;bin,Bin,\x07"
              ";http,login,{},timeout;event,onEnterSpace,3;"
              "event,onLeaveSpace;event,hpChanged,1,2");
    EXPECT_EQ(countLogged("Proto Lua msg MsgName->ChessData"), 1);
}

TEST_F(LuaBridgeTest, ProtocolRecordsArriveSerialized) {
    start();
    frames();
    auto chess = std::make_shared<protoMsg::ChessData>();
    chess->set_uid(7);
    LogicEvent::fire2Lua("chess", {engine::Value(engine::ProtoPtr(chess)), engine::Value(5)});
    // The size is taken from the record itself, so the check holds when the message changes. The
    // name has no package prefix here.
    EXPECT_EQ(calls(), "event,chess,raw:ChessData:" + std::to_string(chess->SerializeAsString().size()) + ",5");
    EXPECT_EQ(run("return 1"), "1");

    auto out = LuaBridge::formatLuaParams(Params(0));
    EXPECT_TRUE(out.empty());
    Params p(2);
    // The empty second value must come out as nil in its own place, not be dropped, or later
    // arguments would move up.
    p.list = {engine::Value(engine::ProtoPtr(chess)), engine::Value()};
    out = LuaBridge::formatLuaParams(p);
    auto raw = out.at(0).object<LuaProtoRaw>();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->name, "ChessData");
    std::string bytes = chess->SerializeAsString();
    EXPECT_EQ(raw->buffer, engine::Bytes(bytes.begin(), bytes.end()));
    EXPECT_TRUE(out.at(1).isNil());
}

TEST_F(LuaBridgeTest, OnlyExactRawProtosBecomeScriptRecords) {
    // Adds nothing to its base, so only the exact type can make the conversion treat it
    // differently.
    struct DerivedRaw : Morvek::RawProto {};
    auto raw = std::make_shared<Morvek::RawProto>();
    raw->name = "protoMsg.FrameData";
    raw->rawData = {9, 8};
    auto derived = std::make_shared<DerivedRaw>();
    // Called before start(), so the conversion works without a running host. The event name takes
    // slot 0 and the three values follow, which gives four.
    auto out = LuaBridge::formatLuaParams("RPC_Match", {engine::Value(raw), engine::Value(derived), engine::Value()});
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].as<std::string>(), "RPC_Match");
    auto converted = out[1].object<LuaProtoRaw>();
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->name, "protoMsg.FrameData");
    EXPECT_EQ(converted->buffer, (engine::Bytes{9, 8}));
    // The derived object passes through unconverted, as the very same object.
    EXPECT_EQ(out[2].object<DerivedRaw>(), derived);
    EXPECT_TRUE(out[3].isNil());

    start();
    frames();
    Morvek::Events::fire("on_RPCLuaEvent", std::string("RPC_Match"),
                         engine::Value(engine::ValueList{engine::Value(raw), engine::Value(4)}));
    EXPECT_EQ(calls(), "event,RPC_Match,raw:protoMsg.FrameData:2,4");
}

TEST_F(LuaBridgeTest, VerifiedUidsTravelBitForBit) {
    start();
    frames();
    // The second value doesn't fit a signed 64-bit integer. Its bits are kept, so Lua reads 2^63 +
    // 1 - 2^64 = -9223372036854775807.
    for (std::uint64_t uid : {std::uint64_t{42}, (std::uint64_t{1} << 63) + 1}) {
        auto ret = std::make_shared<Morvek::ClientVertifySucceedRet>();
        ret->UID = uid;
        Morvek::Events::fire("ClientVertifySucceedRet", ret);
    }
    EXPECT_EQ(calls(), "event,onClientVerifySucceedRet,42;event,onClientVerifySucceedRet,-9223372036854775807");
}

TEST_F(LuaBridgeTest, UnsetHandlersDropTheirEventsAndErrorsReachTheFirer) {
    // Only one handler is set, so a binary message finds none and must be dropped without an
    // error.
    start(R"(EventBridge = {
        onLuaEventParse = function(name) if name == "raise" then error("handler failed") end calls[#calls + 1] = name end,
    })");
    LogicEvent::fire2Lua("early");  // before the scripts started
    frames();
    LogicEvent::fire("on_BinMsgParse", {engine::Value("Bin"), engine::Value(engine::Bytes{7})});
    LogicEvent::fire2Lua("late");
    EXPECT_EQ(calls(), "late");
    // The script error comes back through the call that fired the event, so whoever fires must be
    // ready for an exception.
    EXPECT_THROW(LogicEvent::fire2Lua("raise"), engine::Error);

    bridgeOf->destroyLuaBridge();
    // The second call shows that tearing down twice does no harm; events fired afterwards no
    // longer reach the scripts.
    bridgeOf->destroyLuaBridge();
    LogicEvent::fire2Lua("after");
    EXPECT_EQ(calls(), "late");
}

TEST_F(LuaBridgeTest, WriteBytesPrefixesTheLength) {
    start();
    frames();
    struct Case {
        size_t size;
        std::vector<std::uint8_t> head;  // expected first bytes; empty: nothing written
    };
    // The prefix is two bytes, low byte first: a size of 3 gives 3, 0 and then the content 0, 1,
    // 2. 65535 is the largest size that fits; 65536 would need a third byte, so nothing is
    // written, not even a prefix.
    for (const Case& c : {Case{3, {3, 0, 0, 1, 2}}, Case{65535, {0xFF, 0xFF}}, Case{65536, {}}}) {
        Morvek::BytesStream stream;
        engine::Bytes buffer(c.size);
        for (size_t i = 0; i < c.size; ++i) buffer[i] = static_cast<std::uint8_t>(i);
        bridgeOf->writeBytes(&stream, buffer);
        // Must hold before the bytes are compared. A written buffer takes two bytes more than its
        // content, so 3 gives 5.
        ASSERT_EQ(static_cast<size_t>(stream.Used), c.head.empty() ? 0 : c.size + 2) << c.size;
        EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), stream.Buf.begin())) << c.size;
    }
    // One line for the three sizes: only 65536 is refused.
    EXPECT_EQ(countLogged("writeBytes refused"), 1);
    Morvek::BytesStream stream;
    bridgeOf->writeBytes(nullptr, engine::Bytes{1});
    // An absent buffer is not an empty one: it is logged, and the stream stays at 0 without even a
    // zero length.
    bridgeOf->writeBytes(&stream, std::nullopt);
    EXPECT_TRUE(logged("stream is null"));
    EXPECT_TRUE(logged("buffer is null"));
    EXPECT_EQ(stream.Used, 0);
}

}  // namespace
