/*
 * Tests the session component as a whole: its creation, the events it raises for scripts, the
 * calls it sends, and the debug logger that listens beside it. Some tests call the network
 * facade's events directly, which fixes the order of events without any traffic. Others log in to
 * a peer that records the frames it receives, so bodies and raw bytes can be compared. Both kinds
 * depend on stepping the world, because events from other threads are queued and reach the main
 * thread in a frame step. The script RPC definitions are shared static state, so the tests that
 * define them clear the table around their work.
 */
#include "net/space/ivrel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/gateway/http_request_exception.h"
#include "net/messages/msg_const.h"
#include "net/messages/msg_service.h"
#include "net/space/frames.h"
#include "net/space/ivrel_debug.h"
#include "net/space/lua_rpc.h"
#include "net/space/timer.h"
#include "platform/engine/time.h"
#include "support/session_test_util.h"

namespace {

using namespace Morvek;
using sessiontest::SessionWorld;
using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::GatewayPeer;
using Bytes = std::vector<std::uint8_t>;

// Lists components in the order the object holds them, which is the order they were added.
std::vector<std::string> typeNames(const engine::GameObject* o) {
    std::vector<std::string> out;
    for (auto* c : o->components()) out.push_back(c->typeName());
    return out;
}

// An engine object with no wire form, used to make argument packing fail.
struct HostThing : engine::Object {
    std::string typeName() const override { return "HostThing"; }
};

// Success (0) or Pending (1): the frame is on its way.
bool sent(int result) { return result == 0 || result == 1; }

// Looks for an unbroken run of bytes. The raw stream also holds login and ping traffic, so a frame
// can be found in it but not compared with the whole.
bool contains(const Bytes& hay, const Bytes& needle) {
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

TEST(IvrelTest, CreationBuildsEverythingInOrder) {
    SessionWorld s;
    Ivrel* ivrel = s.ivrel;
    EXPECT_THAT(typeNames(s.root), ElementsAre("engine.Transform", "Morvek.Ivrel", "Morvek.Frames", "Morvek.Timer"));
    EXPECT_TRUE(s.root->keptAcrossLoads());
    EXPECT_EQ(Ivrel::inst.get(), ivrel);
    EXPECT_EQ(Frames::inst.get(), s.root->getComponent<Frames>());
    EXPECT_EQ(Timer::inst.get(), s.root->getComponent<Timer>());
    EXPECT_TRUE(ivrel->bAwaked);
    EXPECT_EQ(ivrel->postBuffer.size(), 65536u);
    // One flag per channel index, both clear until a connect begins.
    EXPECT_THAT(ivrel->connectingFlag, ElementsAre(false, false));
    ASSERT_NE(ivrel->rpcMsg, nullptr);
    EXPECT_EQ(ivrel->rpcMsg->entityID, 0u);
    EXPECT_EQ(Ivrel::net(), ivrel->networkSystem.get());
    // The thread that creates the session becomes the main thread, and events fired on any other
    // thread are queued.
    EXPECT_EQ(EventCenter::mainThreadID.load(), EventCenter::currentThreadId());
    ASSERT_NE(ivrel->getSpace(), nullptr);
    EXPECT_TRUE(Events::isReg("EntityBaseProps"));  // the space subscribed
    EXPECT_EQ(ivrel->ClientToken(), nullptr);
}

TEST(IvrelTest, FrameStepDeliversQueuedEventsAndStopsAtTheEnd) {
    SessionWorld s;
    s.recordNoArgs("fromThread");
    // Joined before the step, so the event is certainly queued by then. The empty list shows that
    // it was not run on the firing thread.
    std::thread([] { Events::fire("fromThread"); }).join();
    EXPECT_TRUE(s.events.empty());
    s.world.step(0.02);
    EXPECT_THAT(s.events, ElementsAre("fromThread"));

    // With the flag down a frame step no longer delivers, so the second event does not reach the
    // recorder.
    s.ivrel->bAwaked = false;
    std::thread([] { Events::fire("fromThread"); }).join();
    s.world.step(0.02);
    EXPECT_EQ(s.events.size(), 1u);
    s.ivrel->bAwaked = true;

    engine::destroyNow(s.root);
    EXPECT_EQ(Ivrel::net(), nullptr);
}

TEST(IvrelTest, LoginFailuresBecomeOnLoginFailed) {
    SessionWorld s;
    s.record({"onLoginFailed"});
    Belun& net = *s.ivrel->networkSystem;
    // The three cases in turn: no exception gives 500 with a fixed text, an HTTP exception passes
    // on its own status and message, and any other exception gives 500 with its message.
    net.OnLoginFaild(nullptr);
    net.OnLoginFaild(std::make_exception_ptr(HttpRequestException(HttpStatusCode::NotFound, "no such login")));
    net.OnLoginFaild(std::make_exception_ptr(std::runtime_error("boom")));
    EXPECT_THAT(s.events, ElementsAre("onLoginFailed 500 Unknow exception", "onLoginFailed 404 no such login",
                                      "onLoginFailed 500 boom"));
}

TEST(IvrelTest, GatewayEventsFollowTheConnectingFlag) {
    SessionWorld s;
    s.record({"onConnectToGatewaySucceed", "onConnectToGatewayFailed", "onNetErr"});
    Belun& net = *s.ivrel->networkSystem;
    const engine::IPEndPoint ep{"127.0.0.1", 1};
    // A close counts as a failed connect only while the channel's flag is set, and nothing has set
    // it yet.
    net.OnClosed(ChannelTypes::Gateway, nullptr);  // no connecting before: nothing
    net.OnConnecting()(ChannelTypes::Gateway, ep);
    EXPECT_TRUE(s.ivrel->connectingFlag[0]);
    net.OnClosed(ChannelTypes::Gateway, std::make_exception_ptr(std::runtime_error("refused")));
    // Each close during the attempt reports a failure again, because only a successful connect
    // clears the flag.
    net.OnClosed(ChannelTypes::Gateway, nullptr);  // the flag stays set
    net.OnConnected(ChannelTypes::Gateway);
    EXPECT_FALSE(s.ivrel->connectingFlag[0]);
    // The flag is clear now, so this close raises none of the recorded events; losing an
    // established connection is reported through logout instead.
    net.OnClosed(ChannelTypes::Gateway, nullptr);
    net.OnConnecting()(ChannelTypes::Max, ep);  // channel 1 has a flag, but is not the master
    net.OnClosed(ChannelTypes::Max, nullptr);
    net.OnLogout(std::make_exception_ptr(std::runtime_error("gone")));
    // A logout without an exception still raises the event, with empty text.
    net.OnLogout(nullptr);
    EXPECT_THAT(s.events, ElementsAre("onConnectToGatewayFailed refused", "onConnectToGatewayFailed Unknow exception",
                                      "onConnectToGatewaySucceed gateway", "onNetErr gone", "onNetErr "));
    EXPECT_EQ(Ivrel::formatChannelName(ChannelTypes::Gateway), "gateway");
    // Caught by hand and not with EXPECT_THROW, because the message is compared too.
    try {
        Ivrel::formatChannelName(ChannelTypes::Max);
        ADD_FAILURE();
    } catch (const engine::NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "Cannot format channel name [Max]");
    }
}

// The session's object is destroyed while the gateway keeps sending: receives that are running
// then must finish against live objects (the sanitizer presets see it when they do not).
TEST(IvrelTest, DestroyingTheSessionWhileFramesArriveIsSafe) {
    // Repeated because the overlap between the receiving thread and the destruction differs from
    // run to run.
    for (int round = 0; round < 3; ++round) {
        SessionWorld s;
        // Checked before the thread exists; a fatal failure returns from the test, and a thread
        // still joinable at that point would end the process.
        ASSERT_TRUE(s.loginToPeer());
        std::atomic<bool> stop{false};
        std::thread flood([&] {
            while (!stop) {
                s.peer.sendFrame(GatewayPeer::HeartBeatId, {});
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
        for (int i = 0; i < 10; ++i) s.world.step(0.02);
        s.world.destroy(s.root);
        s.world.step(0.02);
        EXPECT_TRUE(s.world.findObjectsOfType<Ivrel>(true).empty());
        // Leaves time for more frames to arrive after the session object is gone; the step after
        // it then runs whatever they queued.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        s.world.step(0.02);
        // Has to come before join, because the loop ends on this flag alone.
        stop = true;
        flood.join();
    }
}

TEST(IvrelTest, AMasterCloseLeavesTheSpaceOnceBeforeOnNetErr) {
    SessionWorld s;
    auto space = s.ivrel->getSpace();
    auto mainMsg = std::make_shared<MainEntityGenerate>();
    mainMsg->entityID = 9;
    mainMsg->properties = {};
    space->onMainEntityGenerate(mainMsg);
    // The leave handler and the event recorder write to the same list, which is what makes their
    // relative order visible.
    std::vector<std::string>& events = s.events;
    space->onEntityLeaveAOI += [&](std::shared_ptr<Entity> e) { events.push_back("leave " + std::to_string(e->id)); };
    s.record({"onNetErr"});
    Belun& net = *s.ivrel->networkSystem;
    // As the facade raises them for one close of the master channel.
    net.OnLogout(nullptr);
    net.OnClosed(ChannelTypes::Gateway, nullptr);
    EXPECT_THAT(events, ElementsAre("leave 9", "onNetErr "));
    // A close on its own leaves again.
    net.OnClosed(ChannelTypes::Gateway, nullptr);
    EXPECT_THAT(events, ElementsAre("leave 9", "onNetErr ", "leave 9"));
}

TEST(IvrelTest, ScriptRpcDefinitionsAndTheirErrors) {
    SessionWorld s;
    // Definitions are static and may remain from an earlier test.
    LuaRPC::Clear();
    LuaRPC::Define(1, "f", Bytes{7, 11});
    // Ignored, because a definition that already has argument types is not replaced. The check
    // below still finds both codes, 7 and 11.
    LuaRPC::Define(1, "f", Bytes{7});
    ASSERT_NE(LuaRPC::GetArgTypes(1, "f"), nullptr);
    EXPECT_THAT(*LuaRPC::GetArgTypes(1, "f"), ElementsAre(ArgType::typeInt32, ArgType::typeString));
    EXPECT_EQ(LuaRPC::GetArgTypes(1, "g"), nullptr);
    EXPECT_EQ(LuaRPC::GetArgTypes(9, "f"), nullptr);
    // Defining with no type list gives an empty list and not a null one, so "takes no arguments"
    // stays distinct from "not defined".
    LuaRPC::Define(2, "h", std::nullopt);
    EXPECT_TRUE(LuaRPC::GetArgTypes(2, "h")->empty());
    LuaRPC::Define(2, "h", Bytes{1});  // an empty definition can still be filled
    EXPECT_THAT(*LuaRPC::GetArgTypes(2, "h"), ElementsAre(ArgType::typeUint8));

    // Returns the text of whatever is thrown, because these failures are told apart by their
    // message.
    auto errorOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    };
    EXPECT_EQ(errorOf([] { LuaRPC::Call(1, "g", engine::ValueList{}); }),
              "serverType:1 funcName:g 未注册定义,请先在RpcDefine.lua中定义!");
    EXPECT_EQ(errorOf([] { LuaRPC::Call(1, "f", engine::ValueList{5}); }), "参数数量不匹配,需要2个，传入:1");
    // Missing arguments count as zero, so the count check reports them before any packing begins.
    EXPECT_EQ(errorOf([] { LuaRPC::Call(1, "f", nullptr); }), "参数数量不匹配,需要2个，传入:0");
    // Packing failures: a value that does not convert, and an undeclarable code.
    EXPECT_EQ(errorOf([] { LuaRPC::Call(1, "f", engine::ValueList{"five", "x"}); }), "rpc serial error");
    // An unknown type code is accepted here and fails only when a call has to pack a value for it.
    LuaRPC::Define(3, "bad", Bytes{200});
    EXPECT_EQ(errorOf([] { LuaRPC::Call(3, "bad", engine::ValueList{1}); }), "rpc serial error");
    LuaRPC::Clear();
    EXPECT_EQ(errorOf([] {
                  LuaRPC::Call(1, "f", engine::ValueList{5, "x"});
              }),
              "serverType:1 funcName:f 未注册定义,请先在RpcDefine.lua中定义!");
}

TEST(IvrelTest, OutOfSessionSendsFail) {
    SessionWorld s;
    // 3 is the result for a call that cannot be sent, here because no login has taken place.
    EXPECT_EQ(s.ivrel->rpc(1, "f", engine::ValueList{1}), 3);
    EXPECT_EQ(s.ivrel->post("HeartBeat", {}), 3);
    // Throws where the line above returned 3, so the arguments are packed even though there is no
    // session to send them on.
    EXPECT_THROW(s.ivrel->rpc(1, "f", engine::ValueList{engine::Value(std::make_shared<HostThing>())}), engine::Error);
}

class IvrelSessionTest : public testing::Test {
protected:
    // A fatal failure here makes the test body be skipped, and the captured log then explains why
    // the login failed.
    void SetUp() override { ASSERT_TRUE(s.loginToPeer()) << testing::PrintToString(s.log.texts()); }
    // Waits for n frames of msgId at the peer.
    bool arrived(int msgId, int n) {
        // Steps the world while it waits. The count covers everything since login, so later waits
        // in a test ask for 2 or 3 and not for 1 again.
        return s.stepUntil([&] { return s.peer.count(msgId) >= n; });
    }
    // The body of the latest frame of msgId (pings interleave with the frames under test).
    Bytes lastBody(int msgId) const {
        const auto frames = s.peer.frames();
        // Searches from the newest frame back. An empty result means either no such frame or one
        // with an empty body.
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->msgId == msgId) return it->body;
        return {};
    }
    SessionWorld s;
};

TEST_F(IvrelSessionTest, PostedHeartBeatIsTheSixByteFrame) {
    EXPECT_EQ(s.peer.count(GatewayPeer::HeartBeatId), 0);
    EXPECT_TRUE(sent(s.ivrel->post("HeartBeat", {})));
    ASSERT_TRUE(arrived(GatewayPeer::HeartBeatId, 1));
    // The length field counts the two id bytes, so a frame without a body carries 2, in the same
    // layout as the RPC frame further down.
    EXPECT_TRUE(contains(s.peer.rawReceived(), Bytes{0x02, 0x00, 0x00, 0x00, 0x04, 0x00}));
    // An unknown message name gives the same 3 as a missing session, even while logged in.
    EXPECT_EQ(s.ivrel->post("NoSuchMessage", {1, 2}), 3);
    EXPECT_NE(s.ivrel->ClientToken(), nullptr);
}

TEST_F(IvrelSessionTest, PostBodyLimits) {
    // 56,141 bytes is the largest body whose worst-case compression fits a frame.
    const std::vector<std::uint8_t> largest(56141, 0x5A);
    // The body is one repeated byte, so it really compresses to very little. The limit goes by the
    // worst case and not by the actual result, which is why one byte more is refused below.
    EXPECT_TRUE(sent(s.ivrel->post("HeartBeat", largest)));
    ASSERT_TRUE(arrived(GatewayPeer::HeartBeatId, 1));
    const auto frames = s.peer.frames();
    auto it = std::find_if(frames.begin(), frames.end(), [](auto& f) { return f.msgId == GatewayPeer::HeartBeatId; });
    ASSERT_NE(it, frames.end());
    EXPECT_EQ(it->body, largest);
    EXPECT_TRUE(it->compressed);

    const std::vector<std::uint8_t> tooLarge(56142, 0x5A);
    EXPECT_FALSE(sent(s.ivrel->post("HeartBeat", tooLarge)));
    // With the six header bytes this comes to 65,537, one more than the 65,536 byte post buffer.
    // It throws instead of returning a result code.
    EXPECT_THROW(s.ivrel->post("HeartBeat", std::vector<std::uint8_t>(65531)), engine::ArgumentError);
    // A final good frame acts as a marker: once it has arrived, anything sent before it would have
    // been counted too, and the total is still 2.
    s.ivrel->post("HeartBeat", {});
    ASSERT_TRUE(arrived(GatewayPeer::HeartBeatId, 2));
    EXPECT_EQ(s.peer.count(GatewayPeer::HeartBeatId), 2);  // the refused bodies never went out
}

TEST_F(IvrelSessionTest, DefinedScriptCallGoesOutAsTheGoldenRpcFrame) {
    LuaRPC::Clear();
    LuaRPC::Define(1, "f", Bytes{7, 11});
    // The argument block is 9 bytes: a code and four bytes for the 5, then a code, a two-byte
    // length and one character for the string. With 1 byte of server type, 8 of entity id and 3 of
    // method name, plus the block's own two-byte length, the body is 1 + 8 + 3 + 2 + 9 = 23.
    LuaRPC::Call(1, "f", engine::ValueList{5, "x"});
    ASSERT_TRUE(arrived(MsgConst::RPCMsgID, 1));
    const Bytes frame{0x19, 0x00, 0x00, 0x00, 0x3A, 0x00,           // header: 23 + 2, RPCMsg (58)
                      0x01,                                         // srvType
                      0,    0,    0,    0,    0,    0,    0,    0,  // entity id 0
                      0x01, 0x00, 'f',                              // method
                      0x09, 0x00, 0x07, 0x05, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x00, 'x'};
    EXPECT_TRUE(contains(s.peer.rawReceived(), frame)) << testing::PrintToString(s.peer.rawReceived());

    LuaRPC::Define(2, "h", std::nullopt);
    LuaRPC::Call(2, "h", nullptr);
    ASSERT_TRUE(arrived(MsgConst::RPCMsgID, 2));
    // Without arguments the block's length is still written, as zero.
    const Bytes empty{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 'h', 0x00, 0x00};
    EXPECT_EQ(lastBody(MsgConst::RPCMsgID), empty);

    // A uint64 of 2^63 or more reaches scripts as a negative integer and goes back as the same bits.
    LuaRPC::Define(3, "u", Bytes{4});
    // The declared code is for an unsigned value, yet a negative integer is accepted and its bits
    // are kept: -2 goes out as 0xFE followed by seven 0xFF bytes.
    LuaRPC::Call(3, "u", engine::ValueList{std::int64_t{-2}});
    ASSERT_TRUE(arrived(MsgConst::RPCMsgID, 3));
    const Bytes high{0x03, 0,    0,    0,    0,    0,    0,    0,    0,    0x01, 0x00, 'u',
                     0x09, 0x00, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(lastBody(MsgConst::RPCMsgID), high);
    LuaRPC::Clear();
}

TEST_F(IvrelSessionTest, RpcByRunTimeTypesAndPrePackedBytes) {
    // No definition is needed here: the type code comes from the value itself, so a uint8 goes out
    // as code 1 and the byte 9. The server type is cut to one byte, which turns 0x105 into 0x05.
    EXPECT_TRUE(sent(s.ivrel->rpc(0x105, "g", engine::ValueList{std::uint8_t{9}})));
    ASSERT_TRUE(arrived(MsgConst::RPCMsgID, 1));
    EXPECT_EQ(lastBody(MsgConst::RPCMsgID),
              (Bytes{0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 'g', 0x02, 0x00, 0x01, 0x09}));
    // Bytes that are already packed are copied as they are; only the length in front of them is
    // added.
    EXPECT_TRUE(sent(s.ivrel->rpc(2, "k", engine::Bytes{0x0D, 0x01})));
    ASSERT_TRUE(arrived(MsgConst::RPCMsgID, 2));
    EXPECT_EQ(lastBody(MsgConst::RPCMsgID),
              (Bytes{0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 'k', 0x02, 0x00, 0x0D, 0x01}));
}

class IvrelDebugTest : public testing::Test {
protected:
    void SetUp() override { s.root->addComponent<IvrelDebug>(); }
    // Returns the lines logged since the last call and moves the mark, so calling it and dropping
    // the result discards earlier output.
    std::vector<std::string> lines() {
        auto all = s.log.texts();
        std::vector<std::string> out(all.begin() + static_cast<long>(mark), all.end());
        mark = all.size();
        return out;
    }
    SessionWorld s;
    std::size_t mark = 0;
};

TEST_F(IvrelDebugTest, OneLinePerEventExactly) {
    Belun& net = *s.ivrel->networkSystem;
    lines();
    net.OnConnecting()(ChannelTypes::Gateway, engine::IPEndPoint{"10.0.0.2", 4000});
    net.OnConnected(ChannelTypes::Gateway);
    net.OnReconnecting()(ChannelTypes::Gateway, std::make_exception_ptr(std::runtime_error("lost")));
    net.OnReconnected()(ChannelTypes::Gateway);
    // A missing exception is logged with a fixed text. The packet event after it adds no line,
    // which the exact match below confirms.
    net.OnError()(ChannelTypes::Gateway, nullptr);
    net.OnPacket()(ChannelTypes::Gateway, engine::Value());
    EXPECT_THAT(lines(), ElementsAre("链接状态(Gateway)：<color=#00CCFF>OnConnecting(10.0.0.2:4000)</color>",
                                     "链接状态(Gateway)：<color=#00ff00>OnConnected</color>",
                                     "链接状态(Gateway)：<color=#00CCFF>OnReconnecting</color>(lost)",
                                     "链接状态(Gateway)：<color=#00ff00>OnReconnected</color>",
                                     "Error(Gateway) : <color=#ff0000>No Message</color>"));

    // An HTTP exception adds the name of its status in brackets, while any other exception shows
    // just its message.
    net.OnLoginFaild(std::make_exception_ptr(HttpRequestException(HttpStatusCode::RequestTimeout, "slow")));
    net.OnLoginFaild(std::make_exception_ptr(std::runtime_error("bad")));
    EXPECT_THAT(lines(), ElementsAre("登录失败 : <color=#ff0000>slow(RequestTimeout)</color>",
                                     "登录失败 : <color=#ff0000>bad</color>"));

    net.OnLogout(nullptr);
    // A loose match, because other listeners may log during a logout as well.
    EXPECT_THAT(lines(), testing::Contains("登出了！！！"));
    net.OnError()(ChannelTypes::Gateway, std::make_exception_ptr(std::runtime_error("e1")));
    EXPECT_THAT(lines(), ElementsAre("Error(Gateway) : <color=#ff0000>e1</color>", "    StackTrace:"));
}

TEST_F(IvrelDebugTest, ErrorChainsAndTheHiddenToken) {
    Belun& net = *s.ivrel->networkSystem;
    // The session manager's own lines go elsewhere; only the logger's are compared.
    auto inner = std::make_exception_ptr(std::runtime_error("inner"));
    // The inner exception is nested in the outer one. The logger walks the chain from the outside
    // in and writes an error line and a stack line for each level.
    auto outer = std::make_exception_ptr(HttpRequestException(HttpStatusCode::BadGateway, "outer", inner));
    lines();
    net.OnClosed(ChannelTypes::Gateway, outer);
    auto closed = lines();
    closed.erase(
        std::remove_if(closed.begin(), closed.end(), [](auto& l) { return l.find("Space") != std::string::npos; }),
        closed.end());
    EXPECT_THAT(closed, ElementsAre("链接状态(Gateway)：<color=#ff0000>OnClosed</color>",
                                    "    Error(Gateway) : <color=#ff0000>outer</color>", "        StackTrace:",
                                    "    Error(Gateway) : <color=#ff0000>inner</color>", "        StackTrace:"));
    // A logout belongs to no channel, so its error lines name none. The match ignores order and
    // extra lines.
    net.OnLogout(outer);
    EXPECT_THAT(lines(), testing::IsSupersetOf({"登出了！！！", "    Error : <color=#ff0000>outer</color>",
                                                "    Error : <color=#ff0000>inner</color>"}));

    auto token = std::make_shared<ClientToken>();
    token->UID = 7;
    token->Token = "Zq9secretTOKEN";
    net.OnLoginSuccess(token);
    const auto written = lines();
    // The token text is replaced by a fixed row of stars, whatever its length, and only the user
    // id stays readable.
    EXPECT_THAT(written, ElementsAre("登录成功 : <color=#00ff00>******</color>(7)"));
    // Goes through the whole log and not just the new lines, so output from any other listener is
    // covered too.
    for (const auto& l : s.log.texts()) EXPECT_THAT(l, testing::Not(HasSubstr("secret")));
}

TEST_F(IvrelDebugTest, TheFiveSecondCheckFollowsGameTime) {
    auto* debug = s.root->getComponent<IvrelDebug>();
    engine::Time::setTimeScale(0.5f);
    // Ten seconds at half speed make exactly 5, and the check needs more than that.
    for (int i = 0; i < 10; ++i) s.world.step(1.0);  // 5 s of game time: not above 5
    EXPECT_FLOAT_EQ(debug->timestamp, 5.0f);
    s.world.step(0.5);
    engine::Time::setTimeScale(1.0f);
    // The half second adds 0.25, which makes 5.25 and triggers the check. It takes 5 off and does
    // not reset to zero, so the remainder counts towards the next one.
    EXPECT_FLOAT_EQ(debug->timestamp, 0.25f);
}

// The peer answers the client's next ping itself, dated back by the wanted figure. Between the
// client's send and the answer no frame advances the client's clock, so the ping is exact.
class IvrelDebugPingTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        debug = s.root->addComponent<IvrelDebug>();
        ASSERT_TRUE(s.loginToPeer());
        // Stops the peer from echoing pings itself; an automatic answer would overwrite the figure
        // the test wants to produce.
        s.peer.setEchoPing(false);
    }
    bool answerNextPingWith(int ms) {
        const int before = s.peer.count(GatewayPeer::PingId);
        // Each try waits 50 ms of real time for the frame and then moves the world by 0.25
        // seconds, until the client sends its next ping.
        for (int i = 0; i < 200 && !s.peer.waitCount(GatewayPeer::PingId, before + 1, std::chrono::milliseconds(50));
             ++i)
            s.world.step(0.25);
        if (s.peer.count(GatewayPeer::PingId) <= before) return false;
        Bytes body;
        // Keeps the last match, so the answer goes to the ping just waited for and not to an older
        // one.
        for (const auto& f : s.peer.frames())
            if (f.msgId == GatewayPeer::PingId) body = f.body;
        if (body.size() < 8) return false;
        std::int32_t id = 0;
        std::uint32_t ts = 0;
        std::memcpy(&id, body.data(), 4);
        std::memcpy(&ts, body.data() + 4, 4);
        // The client measures from the timestamp it gets back, so moving it back by ms makes the
        // round trip appear exactly that long. The arithmetic is unsigned, so a small timestamp
        // wraps without harm.
        ts -= static_cast<std::uint32_t>(ms);
        Bytes reply(8);
        std::memcpy(reply.data(), &id, 4);
        std::memcpy(reply.data() + 4, &ts, 4);
        s.peer.sendFrame(GatewayPeer::PingId, reply);
        for (int i = 0; i < 500 && s.ivrel->networkSystem->Ping() != ms; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Runs a frame with no time in it, so queued work is handled while the client's clock,
            // and with it the ping, stays put.
            if (i % 50 == 49) s.world.step(0);
        }
        return s.ivrel->networkSystem->Ping() == ms;
    }
    SessionWorld s;
    IvrelDebug* debug = nullptr;
};

TEST_P(IvrelDebugPingTest, SlowPingLineAtTheFiveSecondCheck) {
    const int ms = GetParam();
    ASSERT_TRUE(answerNextPingWith(ms));
    // Taken after the ping has been answered, so the search below sees just the lines of the check
    // itself.
    const auto mark = s.log.texts().size();
    // Puts the logger just short of its check, so that one step of 0.02 gives 5.01, triggers it
    // and leaves 0.01.
    debug->timestamp = 4.99f;
    s.world.step(0.02);
    EXPECT_NEAR(debug->timestamp, 0.01f, 1e-4);
    const auto all = s.log.texts();
    std::vector<std::string> pings;
    for (auto i = mark; i < all.size(); ++i)
        if (all[i].rfind("Ping(", 0) == 0) pings.push_back(all[i]);
    // Exactly 200 ms still counts as fast enough, so no line may appear.
    if (ms <= 200) {
        EXPECT_TRUE(pings.empty()) << testing::PrintToString(pings);
        return;
    }
    ASSERT_EQ(pings.size(), 1u);
    // The byte totals depend on the login traffic, so only the text around them is compared.
    EXPECT_THAT(pings[0], testing::StartsWith("Ping(Gateway): <color=#fff0000>" + std::to_string(ms) +
                                              "</color> ms , Total Sent: <color=#00ff00>"));
    EXPECT_THAT(pings[0], HasSubstr("</color> bytes, Total Receive: <color=#00ff00>"));
    EXPECT_THAT(pings[0], testing::EndsWith("</color> bytes"));
}

// The two values sit on either side of the limit: 200 has to stay silent and 201 has to be logged.
INSTANTIATE_TEST_SUITE_P(AtAndAboveTheLimit, IvrelDebugPingTest, testing::Values(200, 201));

}  // namespace
