/*
 * Checks how messages become frames and back, starting with the filter chain on its own and going
 * on to the gateway's packer with its binary and protobuf filters. Packing finds a message by name
 * in the catalogue of MsgService, runs the filters on it and puts a 6-byte header in front of the
 * body; unpacking reads the id from the header and finds the entry by that. The catalogue and the
 * counter of call ids are reached through static members and shared by all packers. The fixture
 * therefore creates the service anew for each test, and tests that set the counter put it back to
 * 0.
 */
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/binary_packer.h"
#include "net/messages/filter_chain.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/msg_service.h"
#include "net/messages/raw_proto.h"
#include "net/messages/rpc_request.h"
#include "net/messages/rpc_response.h"
#include "net/messages/space_messages.h"
#include "net/rpc/belun_packer.h"
#include "net/stream/event_center.h"
#include "net/stream/events.h"
#include "net/transport/belun_fragment.h"
#include "net/transport/header.h"

using namespace Morvek;
using Bytes = std::vector<std::uint8_t>;

namespace {

using Chain = FilterChain<int, std::string>;

// Order matters: the binary filter sees each message first and passes on what it does not handle,
// which the protobuf filter then gets.
std::shared_ptr<PackerPolicy> gatewayPolicy() {
    auto p = std::make_shared<PackerPolicy>();
    p->AddPackedPolicy(&BinaryPacker::Packed).AddPackedPolicy(&ProtobufPacker::Packed);
    p->AddUnpackedPolicy(&BinaryPacker::Unpacked).AddUnpackedPolicy(&ProtobufPacker::Unpacked);
    return p;
}

Bytes bytesOf(const ByteSegment& s) { return Bytes(s.data(), s.data() + s.Count); }

// Builds the packer's own layout: a 4-byte length of the body alone, then the 2-byte id. A Ping
// has length 8 here and 10 on the wire, where the id is counted too.
Bytes frame(int id, const Bytes& body) {
    Bytes f(6 + body.size());
    Header h;
    h.MsgId = id;
    h.BodyLength = static_cast<int>(body.size());
    h.Fill(ByteSegment(f));
    std::copy(body.begin(), body.end(), f.begin() + 6);
    return f;
}

// Returns an empty string when nothing is thrown, so comparing with an expected text fails for a
// missing error as well as for a wrong one.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class Packers : public ::testing::Test {
protected:
    void SetUp() override {
        EventCenter::recordMainThread();
        service = MsgService::Create();
    }
    // Drops the listeners registered under this fixture, as they refer to locals of a test that
    // has ended.
    void TearDown() override { Events::remove(this); }
    std::shared_ptr<MsgService> service;
    // Built with the fixture, before SetUp creates the service, so the constructor must not depend
    // on the catalogue; it is looked up when a message is packed.
    BelunPacker packer{gatewayPolicy()};
};

}  // namespace

TEST(FilterChainTest, RunsFiltersInOrderUntilOneStops) {
    Chain chain;
    EXPECT_EQ(chain.Do(1, [](int v) { return "final " + std::to_string(v); }), "final 1");
    // Without a final step the end of the chain yields a default value, here the empty string.
    EXPECT_EQ(chain.Do(1), "");

    chain.Add([](int v, const Chain::NextFn& next) { return v > 10 ? std::string("big") : next(v + 1); })
        .Add([](int v, const Chain::NextFn& next) { return "second " + next(v * 2); });
    EXPECT_EQ(chain.FilterList().size(), 2u);
    EXPECT_EQ(chain.Do(11, [](int) { return std::string("never"); }), "big");
    // 1 is not above 10, so the first filter passes on 2, the second doubles it, and the final
    // step prints 4.
    EXPECT_EQ(chain.Do(1, [](int v) { return std::to_string(v); }), "second 4");
    EXPECT_EQ(chain.Do(1), "second ");
}

TEST(FilterChainTest, CallingNextTwiceSkipsAFilter) {
    Chain chain;
    chain
        .Add([](int v, const Chain::NextFn& next) {
            std::string first = next(v);
            return first + "|" + next(v);
        })
        .Add([](int, const Chain::NextFn&) { return std::string("B"); })
        .Add([](int, const Chain::NextFn&) { return std::string("C"); });
    // The place in the chain moves forward with each call of next and is not set back: the first
    // call reaches B, the second goes on to C.
    EXPECT_EQ(chain.Do(0), "B|C");
}

TEST(FilterChainTest, NestedRunsKeepTheirOwnPlaceAndFinalStep) {
    Chain chain;
    chain
        .Add([&chain](int v, const Chain::NextFn& next) {
            if (v == 0) {
                std::string inner = chain.Do(1, [](int) { return std::string("inner-final"); });
                return "outer(" + inner + ")+" + next(v);
            }
            return next(v);
        })
        .Add([](int v, const Chain::NextFn& next) { return "f1[" + std::to_string(v) + "]" + next(v); });
    // The inner run passes value 1 through both filters to its own final step. The outer run then
    // goes on from its own place with value 0, untouched by the run inside it.
    EXPECT_EQ(chain.Do(0, [](int) { return std::string("outer-final"); }), "outer(f1[1]inner-final)+f1[0]outer-final");
    // A filter that throws leaves the chain usable.
    Chain failing;
    failing.Add([](int, const Chain::NextFn&) -> std::string { throw engine::Error("boom"); });
    EXPECT_THROW(failing.Do(0), engine::Error);
    EXPECT_THROW(failing.Next(0), engine::InvalidOperationError);  // no run is active
}

TEST_F(Packers, RequiresAPolicy) {
    try {
        BelunPacker none(nullptr);
        FAIL();
    } catch (const engine::ArgumentNullError& e) {
        EXPECT_STREQ(e.what(), "packerPolicy");
    }
}

TEST_F(Packers, BinaryMessagesBecomeFrames) {
    // The id is 4 and the length 0: a message without fields is a header only.
    EXPECT_EQ(bytesOf(packer.Packed(engine::Value(std::make_shared<HeartBeat>()))), (Bytes{0, 0, 0, 0, 4, 0}));
    auto ping = std::make_shared<Ping>();
    ping->Id = 1;
    ping->Timestamp = 2;
    ByteSegment packed = packer.Packed(engine::Value(ping));
    EXPECT_EQ(bytesOf(packed), frame(71, {1, 0, 0, 0, 2, 0, 0, 0}));
    // Through the codec: the wire length counts the id as well.
    BelunFragment fragment;
    std::exception_ptr ex;
    EXPECT_EQ(bytesOf(fragment.Send(packed, ex)), (Bytes{10, 0, 0, 0, 71, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST_F(Packers, RecordsPassTheBinaryFilterAndArePackedAsProtobuf) {
    // The name has to be in the catalogue first, as packing finds the id 2000 through it.
    MsgService::manager()->AddMsgDefined(2000, "ActionAddBuff");
    auto buff = std::make_shared<protoMsg::ActionAddBuff>();
    buff->set_buffid(5);
    EXPECT_EQ(bytesOf(packer.Packed(engine::Value(engine::ProtoPtr(buff)))), frame(2000, {0x08, 0x05}));

    // Protobuf fields as tag and value: 08 07 is field 1 with 7, and 10 02 is field 2 with 2.
    Bytes in = frame(2000, {0x08, 0x07, 0x10, 0x02});
    engine::Value back = packer.Unpacked(ByteSegment(in));
    ASSERT_TRUE(back.proto());
    auto* decoded = dynamic_cast<protoMsg::ActionAddBuff*>(back.proto()->get());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->buffid(), 7u);
    EXPECT_EQ(decoded->layer(), 2u);
}

TEST_F(Packers, ReportsWhatItCannotPackOrUnpack) {
    EXPECT_EQ(errorOf([&] { packer.Packed(engine::Value(std::make_shared<RawProto>())); }),
              "Can not find msg info , msg name is [RawProto]");
    EXPECT_EQ(errorOf([&] { packer.Packed(engine::Value(std::int32_t{3})); }),
              "Can not find msg info , msg name is [Int32]");
    Bytes unknown = frame(999, {});
    EXPECT_EQ(errorOf([&] { packer.Unpacked(ByteSegment(unknown)); }), "Can not find msg info , msg id is [999]");
    // Id 47 is in the catalogue as UserMove, so the lookup succeeds and the error comes from the
    // filters, none of which takes it.
    Bytes raw = frame(47, {1, 2});
    EXPECT_EQ(errorOf([&] { packer.Unpacked(ByteSegment(raw)); }), "No suitable protocol processor for [UserMove]");
    Bytes shortPing = frame(71, {1, 0, 0});
    EXPECT_THROW(packer.Unpacked(ByteSegment(shortPing)), engine::EndOfStreamError);
    Bytes shortFrame{0, 0, 0};
    EXPECT_THROW(packer.Unpacked(ByteSegment(shortFrame)), engine::ArgumentError);

    MsgService::manager()->AddMsgDefined(2001, "ReplayData");
    Bytes badRecord = frame(2001, {0x0A, 0x05, 0x01});  // length runs past the body
    EXPECT_THROW(packer.Unpacked(ByteSegment(badRecord)), engine::FormatError);

    PackerPolicy binaryOnly;
    binaryOnly.AddPackedPolicy(&BinaryPacker::Packed);
    Bytes buf(64);
    ByteSegment window(buf);
    auto pingInfo = MsgService::Instance()->GetMsgByName("Ping");
    // The entry says Ping but the value is a number: the binary filter goes by the entry and fails
    // on the cast.
    EXPECT_THROW(binaryOnly.Packed(window, pingInfo, engine::Value(1)), engine::InvalidCastError);
    EXPECT_EQ(errorOf([&] { binaryOnly.Packed(window, nullptr, engine::Value(1)); }),
              "No suitable protocol processor , sent model or unknow msgId");
    EXPECT_EQ(
        errorOf([&] { binaryOnly.Packed(window, MsgService::Instance()->GetMsgByName("UserMove"), engine::Value(1)); }),
        "No suitable protocol processor for [UserMove]");
    // A window of 4 bytes cannot hold the 8 of a Ping. The packer has to stop with an error there,
    // although the array behind the window is larger.
    ByteSegment tiny(buf, 0, 4);
    EXPECT_THROW(binaryOnly.Packed(tiny, pingInfo, engine::Value(std::make_shared<Ping>())), engine::EndOfStreamError);
}

TEST_F(Packers, UnpacksAResponseWhoseResultIsABinaryPing) {
    // Call id 9 and code 200 in 4 bytes each, then the result as id 71, length 8 and the two Ping
    // fields 5 and 6.
    Bytes body{9, 0, 0, 0, 200, 0, 0, 0, 71, 0, 8, 0, 5, 0, 0, 0, 6, 0, 0, 0};
    Bytes f = frame(1001, body);
    engine::Value v = packer.Unpacked(ByteSegment(f));
    auto response = v.object<RpcResponse>();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->RpcId(), 9);
    EXPECT_EQ(response->ResponseCode(), 200);
    auto ping = response->Result().object<Ping>();
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->Id, 5u);
    EXPECT_EQ(ping->Timestamp, 6u);

    // E7 03 is 999, an id with no catalogue entry, used here for the result inside the response.
    Bytes unknownResult = frame(1001, {9, 0, 0, 0, 200, 0, 0, 0, 0xE7, 0x03, 0, 0});
    EXPECT_THROW(packer.Unpacked(ByteSegment(unknownResult)), engine::NotSupportedError);
}

TEST_F(Packers, DeeplyNestedResponsesAreRefusedNotRecursedInto) {
    // Each response's result is another response, far deeper than any real reply.
    Bytes body;
    // Each layer puts 12 bytes around the last one and names 1001, the response itself, as its
    // result. 2000 layers make 24000 bytes, which still fits the 2-byte length, so it is the depth
    // that gets refused and not the size.
    for (int i = 0; i < 2000; ++i) {
        Bytes outer{1,
                    0,
                    0,
                    0,
                    200,
                    0,
                    0,
                    0,
                    0xE9,
                    0x03,
                    static_cast<std::uint8_t>(body.size()),
                    static_cast<std::uint8_t>(body.size() >> 8)};
        outer.insert(outer.end(), body.begin(), body.end());
        if (outer.size() > 60000) break;
        body = std::move(outer);
    }
    Bytes f = frame(1001, body);
    EXPECT_THROW(packer.Unpacked(ByteSegment(f)), engine::NotSupportedError);
}

TEST_F(Packers, CatalogueSyncMessageIsAppliedAndNotDelivered) {
    int fired = 0;
    Events::add("MsgSyncRet", this, [&](std::shared_ptr<MsgSyncRet>) { ++fired; });
    std::string json = R"({"2100":"ReplayData"})";
    Bytes body{0, 0};
    body.insert(body.end(), json.begin(), json.end());
    Bytes f = frame(10, body);
    // The nil value stands for nothing to deliver. By the time the call returns, the new entry is
    // in the catalogue and the listener has run.
    EXPECT_TRUE(packer.Unpacked(ByteSegment(f)).isNil());
    EXPECT_EQ(MsgService::Instance()->GetMsgById(2100)->Name(), "ReplayData");
    EXPECT_EQ(fired, 1);
}

TEST_F(Packers, RpcIdsAreUniqueAcrossThreadsAndWrap) {
    BelunPacker::rpcIdIncreased = 0;
    auto first = packer.Rpc("m", {engine::Value(1)});
    EXPECT_EQ(first->RpcId(), 1);
    auto request = std::dynamic_pointer_cast<RpcRequest>(first);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->Method, "m");
    EXPECT_EQ(request->Args.size(), 1u);

    std::vector<std::vector<int>> ids(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread has its own packer and its own list, sized beforehand, so the counter is
            // the one thing they share.
            BelunPacker own(gatewayPolicy());
            for (int i = 0; i < 2000; ++i) ids[static_cast<std::size_t>(t)].push_back(own.Rpc("m", {})->RpcId());
        });
    for (auto& th : threads) th.join();
    std::set<int> all{1};
    for (const auto& list : ids) all.insert(list.begin(), list.end());
    EXPECT_EQ(all.size(), 8001u);
    // 1 + 4 * 2000 = 8001 different ids with 8001 as the largest: none was given twice and none
    // left out.
    EXPECT_EQ(*all.rbegin(), 8001);

    BelunPacker::rpcIdIncreased = 2147483647;
    // One past the largest int wraps to the smallest. It is written as a subtraction because
    // 2147483648 does not fit an int literal.
    EXPECT_EQ(packer.Rpc("m", {})->RpcId(), -2147483647 - 1);
    BelunPacker::rpcIdIncreased = 0;
}

TEST_F(Packers, RequestsPackWithTheirArguments) {
    BelunPacker::rpcIdIncreased = 41;
    // Rpc returns the request interface, while a Value takes an engine::Object, hence the cast
    // across to the other base.
    auto request = std::dynamic_pointer_cast<engine::Object>(packer.Rpc("go", {engine::Value(true)}));
    ASSERT_TRUE(request);
    // The id 42 is the counter's 41 raised by one. Then come the method name and the argument
    // block, each behind its 2-byte length.
    EXPECT_EQ(bytesOf(packer.Packed(engine::Value(request))),
              frame(1000, {42, 0, 0, 0, 2, 0, 'g', 'o', 2, 0, 0x0D, 0x01}));
    BelunPacker::rpcIdIncreased = 0;
}
