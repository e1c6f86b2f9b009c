/*
 * Pins the byte layout of the hand-written messages in both directions, and how decoding fails on
 * short bodies and on counts above a limit. Expected bodies are built from u16, u32, u64 and str
 * joined with operator+, while encode() and decodeInto() run a message through an MMStream laid
 * over a byte vector. The table from decodeCases() is used twice: the full body must give the
 * listed fields, and the same body without its last byte must end in EndOfStreamError.
 */
#include <functional>

#include <gtest/gtest.h>

#include "net/messages/entity_messages.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/msg_service.h"
#include "net/messages/rpc_request.h"
#include "net/messages/rpc_response.h"
#include "net/messages/space_messages.h"
#include "net/stream/mm_stream.h"
#include "platform/engine/log.h"

using namespace Morvek;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Joins pieces in wire order, so an expected body reads like its layout: u16(1) + Bytes{0xAA}
// gives 01 00 AA.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Low byte first, whatever the host's byte order: 0x0102 becomes 02 01.
Bytes u16(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
// Low half first, so 0x01020304 becomes 04 03 02 01; u64 builds on this in the same way.
Bytes u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)) + u16(static_cast<std::uint16_t>(v >> 16)); }
Bytes u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v)) + u32(static_cast<std::uint32_t>(v >> 32)); }
// A 16-bit byte count, then the bytes without a terminator: "ab" becomes 02 00 61 62. The count is
// cut to 16 bits, so the text must stay within 65535 bytes.
Bytes str(const std::string& s) { return u16(static_cast<std::uint16_t>(s.size())) + Bytes(s.begin(), s.end()); }

Bytes encode(IMsg& msg) {
    // The stream writes into this vector, so 4096 bytes is the room a test message has. WPos then
    // tells how much was written, and the unused tail is cut off before comparing.
    Bytes buf(4096);
    MMStream s;
    s.Reset(buf, 0, static_cast<int>(buf.size()));
    msg.marshal(s);
    buf.resize(static_cast<std::size_t>(s.WPos));
    return buf;
}

// Takes the body by value, and that copy is gone when the function returns. Checks made afterwards
// therefore depend on the message holding its own data.
void decodeInto(IMsg& msg, Bytes body) {
    MMStream s;
    s.Reset(body, 0, static_cast<int>(body.size()));
    msg.unMarshal(s);
}

// T has to be default-constructible. Errors from unMarshal pass through, so a call can stand
// directly inside EXPECT_THROW.
template <class T>
std::shared_ptr<T> decode(const Bytes& body) {
    auto m = std::make_shared<T>();
    decodeInto(*m, body);
    return m;
}

}  // namespace

TEST(FixedMessages, EncodersWriteTheirLayouts) {
    ClientVertifyReq req;
    // An untouched token is 32 zero bytes, yet that is no fixed width: the two-byte and the empty
    // token below are written with their real lengths.
    EXPECT_EQ(req.Token, Bytes(32, 0));
    req.UID = 0x0102030405060708;
    req.Token = {'a', 'b'};
    EXPECT_EQ(encode(req), (Bytes{0} + u64(0x0102030405060708) + str("ab")));
    req.Token.clear();
    EXPECT_EQ(encode(req), (Bytes{0} + u64(0x0102030405060708) + u16(0)));

    ClientVertifySucceedRet ok;
    ok.Source = 1, ok.UID = 2, ok.SourceID = 3, ok.Type = 4;
    EXPECT_EQ(encode(ok), (Bytes{1} + u64(2) + u64(3) + Bytes{4}));

    Ping ping;
    ping.Id = 1, ping.Timestamp = 0x01020304;
    // The timestamp's four bytes differ from one another, so a wrong byte order would show.
    EXPECT_EQ(encode(ping), (Bytes{1, 0, 0, 0, 4, 3, 2, 1}));

    LeaveAOI leave;
    leave.entityID = 9;
    EXPECT_EQ(encode(leave), u64(9));

    EnterSpace enter;
    enter.spaceID = 5, enter.mapID = 6, enter.entityID = 7, enter.outAddr = "gw", enter.timeStamp = 8;
    // The text in the middle is length-prefixed, so the timestamp after it lands at the right
    // place just when the prefix and the text agree.
    EXPECT_EQ(encode(enter), u64(5) + u32(6) + u64(7) + str("gw") + u32(8));

    SpaceEntityMsg space;
    space.data = {0xAA};
    EXPECT_EQ(encode(space), (u16(1) + Bytes{0xAA}));

    SpaceUserConnect connect;
    connect.UID = 1, connect.SpaceID = 2;
    EXPECT_EQ(encode(connect), u64(1) + u64(2));

    EntityEvent event;
    event.entityID = 3, event.methodName = "go", event.args = {1, 2};
    EXPECT_EQ(encode(event), (u64(3) + str("go") + u16(2) + Bytes{1, 2}));

    RPCMsg rpc;
    rpc.srvType = 1, rpc.methodName = "f", rpc.args = {7, 5, 0, 0, 0};
    // The arguments are already packed: tag 7 for a 32-bit integer, then 5 in four bytes. The
    // message adds their byte count and copies them unchanged. entityID was not set, which gives
    // the eight zero bytes.
    EXPECT_EQ(encode(rpc), (Bytes{1} + u64(0) + str("f") + u16(5) + Bytes{7, 5, 0, 0, 0}));

    // Receive-only and empty messages write nothing.
    HeartBeat hb;
    PropSyncClient prop;
    MsgSyncRet sync;
    SyncClock clock;
    for (IMsg* m : std::initializer_list<IMsg*>{&hb, &prop, &sync, &clock}) EXPECT_TRUE(encode(*m).empty());
}

TEST(FixedMessages, RpcRequestPacksItsArguments) {
    MsgService::Create();
    RpcRequest req;
    req.SetRpcId(5);
    req.Method = "m";
    req.Args = {engine::Value(std::int32_t{7})};
    // Here the message packs the values itself: tag 7 plus four value bytes make the count of 5.
    // RPCMsg, by contrast, is given packed bytes.
    EXPECT_EQ(encode(req), (u32(5) + str("m") + u16(5) + Bytes{7, 7, 0, 0, 0}));
    req.Args.clear();
    // Without arguments the count is still written, as zero, so the layout keeps its last field.
    EXPECT_EQ(encode(req), u32(5) + str("m") + u16(0));
    // The argument codec has no form for a signed 8-bit value, so encoding must throw instead of
    // sending a request that lacks an argument.
    req.Args = {engine::Value(std::int8_t{1})};
    try {
        encode(req);
        FAIL();
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "Parameter cannot be packet");
    }
    // Requests can be encoded but not decoded, and responses the other way round. Both wrong
    // directions raise NotSupportedError.
    EXPECT_THROW(decode<RpcRequest>(u32(1)), engine::NotSupportedError);
    RpcResponse resp;
    try {
        encode(resp);
        FAIL();
    } catch (const engine::NotSupportedError& e) {
        EXPECT_STREQ(e.what(), "RpcResponse only unMarshal supported");
    }
}

// One row of the decoding table. The two functions hide the concrete message type, so rows for
// different classes fit in one vector.
struct DecodeCase {
    const char* name;
    Bytes body;
    std::function<std::shared_ptr<IMsg>()> make;
    std::function<void(IMsg&)> check;
};

// T must be named at the call, because it cannot be deduced from a lambda passed as std::function.
// The cast back uses a reference, so a mismatch between make and check would throw std::bad_cast
// instead of passing quietly.
template <class T>
DecodeCase decodeCase(const char* name, Bytes body, std::function<void(T&)> check) {
    return {name, std::move(body), [] { return std::make_shared<T>(); },
            [check](IMsg& m) { check(dynamic_cast<T&>(m)); }};
}

// A row's body must end exactly where its message stops reading. A spare byte at the end would go
// unnoticed in the first test, but the cut body would then still decode and break the
// end-of-stream test.
std::vector<DecodeCase> decodeCases() {
    return {
        decodeCase<ClientVertifySucceedRet>("ClientVertifySucceedRet", Bytes{1} + u64(2) + u64(3) + Bytes{4},
                                            [](auto& m) {
                                                EXPECT_EQ(m.Source, 1);
                                                EXPECT_EQ(m.UID, 2u);
                                                EXPECT_EQ(m.SourceID, 3u);
                                                EXPECT_EQ(m.Type, 4);
                                            }),
        decodeCase<Ping>("Ping", u32(3) + u32(4),
                         [](auto& m) {
                             EXPECT_EQ(m.Id, 3u);
                             EXPECT_EQ(m.Timestamp, 4u);
                         }),
        // Its text runs to the end of the body: the shortest layout is the two skipped bytes.
        decodeCase<MsgSyncRet>("MsgSyncRet", Bytes{0xEE, 0xEE}, [](auto& m) { EXPECT_EQ(m.msgSync, ""); }),
        decodeCase<PropSyncClient>("PropSyncClient", u64(9) + u32(2) + u16(3) + Bytes{1, 2, 3},
                                   [](auto& m) {
                                       EXPECT_EQ(m.entityID, 9u);
                                       // The property count and the byte count are separate
                                       // fields: two properties take three bytes here, and neither
                                       // is derived from the other.
                                       EXPECT_EQ(m.num, 2u);
                                       EXPECT_EQ(m.data.usedLength, 3);
                                       EXPECT_EQ(m.data[2], 3);
                                   }),
        decodeCase<MainEntityGenerate>("MainEntityGenerate", u64(1) + u32(2) + u16(1) + Bytes{9},
                                       [](auto& m) {
                                           EXPECT_EQ(m.entityID, 1u);
                                           EXPECT_EQ(m.propNum, 2u);
                                           EXPECT_EQ(m.properties, Bytes{9});
                                       }),
        decodeCase<EnterAOI>("EnterAOI", u64(1) + str("Player") + u16(2) + u16(1) + Bytes{9},
                             [](auto& m) {
                                 EXPECT_EQ(m.entityID, 1u);
                                 EXPECT_EQ(m.entityType, "Player");
                                 EXPECT_EQ(m.propNum, 2);
                                 EXPECT_EQ(m.properties, Bytes{9});
                             }),
        decodeCase<LeaveAOI>("LeaveAOI", u64(77), [](auto& m) { EXPECT_EQ(m.entityID, 77u); }),
        decodeCase<AOIPosChange>("AOIPosChange", u32(0xFFFFFFFF) + u16(1) + Bytes{5},
                                 [](auto& m) {
                                     // The count is read as signed, so FF FF FF FF comes back as
                                     // -1.
                                     EXPECT_EQ(m.getNum(), -1);
                                     EXPECT_EQ(m.data, Bytes{5});
                                 }),
        decodeCase<EnterSpace>("EnterSpace", u64(5) + u32(6) + u64(7) + str("gw") + u32(8),
                               [](auto& m) {
                                   EXPECT_EQ(m.spaceID, 5u);
                                   EXPECT_EQ(m.mapID, 6u);
                                   EXPECT_EQ(m.entityID, 7u);
                                   EXPECT_EQ(m.outAddr, "gw");
                                   EXPECT_EQ(m.timeStamp, 8u);
                               }),
        decodeCase<SyncClock>("SyncClock", u32(1234), [](auto& m) { EXPECT_EQ(m.timeStamp, 1234u); }),
        decodeCase<EntityAOIS>("EntityAOIS", u32(2) + u16(2) + Bytes{1, 7} + u16(1) + Bytes{0},
                               [](auto& m) {
                                   EXPECT_EQ(m.num, 2);
                                   // The outer count gives the number of chunks, and each chunk
                                   // carries its own 16-bit length: two bytes, then one. The
                                   // assertion stops the check before chunks that may not exist
                                   // are indexed.
                                   ASSERT_EQ(m.aoi_data.usedLength, 2);
                                   EXPECT_EQ(m.aoi_data[0]->usedLength, 2);
                                   EXPECT_EQ((*m.aoi_data[0])[1], 7);
                                   EXPECT_EQ(m.aoi_data[1]->usedLength, 1);
                               }),
        decodeCase<EntityBaseProps>("EntityBaseProps", u64(1) + u64(2) + Bytes{1} + u64(3) + u64(4) + Bytes{0},
                                    [](auto& m) {
                                        EXPECT_EQ(m.id, 1u);
                                        EXPECT_EQ(m.linkTarget, 2u);
                                        // Both link lists have a one-byte count followed by 64-bit
                                        // ids. A count of zero means the list has no ids at all,
                                        // as for commers below.
                                        EXPECT_EQ(m.linkers.usedLength, 1);
                                        EXPECT_EQ(m.linkers[0], 3u);
                                        EXPECT_EQ(m.commTarget, 4u);
                                        EXPECT_EQ(m.commers.usedLength, 0);
                                    }),
        decodeCase<EntityEvent>("EntityEvent", u64(3) + str("go") + u16(1) + Bytes{1},
                                [](auto& m) {
                                    EXPECT_EQ(m.entityID, 3u);
                                    EXPECT_EQ(m.methodName, "go");
                                    EXPECT_EQ(m.args, Bytes{1});
                                }),
        decodeCase<RPCMsg>("RPCMsg", Bytes{2} + u64(8) + str("hit") + u16(2) + Bytes{13, 1},
                           [](auto& m) {
                               EXPECT_EQ(m.srvType, 2);
                               EXPECT_EQ(m.entityID, 8u);
                               EXPECT_EQ(m.methodName, "hit");
                               EXPECT_EQ(m.args, (Bytes{13, 1}));
                           }),
        decodeCase<RpcResponse>("RpcResponse", u32(4) + u32(200),
                                [](auto& m) {
                                    EXPECT_EQ(m.RpcId(), 4);
                                    EXPECT_EQ(m.ResponseCode(), 200);
                                    // The body ends after the id and the code, eight bytes in
                                    // total, and a missing result reads as nil, not as an error.
                                    EXPECT_TRUE(m.Result().isNil());
                                }),
    };
}

TEST(FixedMessages, DecodersReadTheirLayouts) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        decodeInto(*m, c.body);
        c.check(*m);
    }
}

TEST(FixedMessages, EveryLayoutCutByOneByteIsEndOfStream) {
    for (const DecodeCase& c : decodeCases()) {
        SCOPED_TRACE(c.name);
        // Needs a non-empty body, since stepping back from the end of an empty vector is
        // undefined. The shortest row has two bytes; messages without a body are tested
        // separately.
        Bytes cut(c.body.begin(), c.body.end() - 1);
        auto m = c.make();
        EXPECT_THROW(decodeInto(*m, cut), engine::EndOfStreamError);
    }
}

TEST(FixedMessages, EmptyMessagesDecodeFromAnEmptyBody) {
    for (auto m : std::initializer_list<std::shared_ptr<IMsg>>{
             std::make_shared<HeartBeat>(), std::make_shared<LeaveSpace>(), std::make_shared<ClientVertifyFailedRet>(),
             std::make_shared<HeartBeatResponse>(), std::make_shared<UserDuplicateLoginNotify>(),
             std::make_shared<SpaceUserConnectSucceedRet>()}) {
        // The braces give an empty body, so the stream is set up over zero bytes. These messages
        // must neither read nor write a single one.
        EXPECT_NO_THROW(decodeInto(*m, {}));
        EXPECT_TRUE(encode(*m).empty());
    }
    // The first two bytes are skipped whatever they hold, and the rest is the text.
    EXPECT_EQ(decode<MsgSyncRet>(Bytes{1, 2, '{', '}'})->msgSync, "{}");
}

TEST(FixedMessages, PropSyncClientBounds) {
    // 1024 is the highest value accepted for both the property count and the byte count.
    auto full = decode<PropSyncClient>(u64(1) + u32(1024) + u16(1024) + Bytes(1024, 6));
    EXPECT_EQ(full->data.usedLength, 1024);
    try {
        decode<PropSyncClient>(u64(1) + u32(1025));  // fails before the byte count is read
        FAIL();
    } catch (const engine::ArgumentError& e) {
        EXPECT_STREQ(e.what(), "PropSyncClient unMarshal");
    }
    // All 1025 bytes are present, so the body itself is not short. A byte count above 1024 is
    // reported as end of stream, unlike a property count above it, which gives ArgumentError.
    EXPECT_THROW(decode<PropSyncClient>(u64(1) + u32(1) + u16(1025) + Bytes(1025, 6)), engine::EndOfStreamError);
}

namespace {

// The announced count and the number of chunks are separate, so a body can claim more than it
// holds or a negative number. Chunk i holds i % 2 and then i, so chunk 127 is {1, 127} and can be
// recognised after decoding.
Bytes aoiBatch(int num, int chunks) {
    Bytes b = u32(static_cast<std::uint32_t>(num));
    for (int i = 0; i < chunks; ++i)
        b = b + u16(2) + Bytes{static_cast<std::uint8_t>(i % 2), static_cast<std::uint8_t>(i)};
    return b;
}

}  // namespace

TEST(FixedMessages, EntityAOISBounds) {
    EXPECT_EQ(decode<EntityAOIS>(aoiBatch(0, 0))->aoi_data.usedLength, 0);
    // A negative count decodes as an empty batch, with no exception.
    EXPECT_EQ(decode<EntityAOIS>(aoiBatch(-3, 0))->aoi_data.usedLength, 0);
    EXPECT_EQ(decode<EntityAOIS>(aoiBatch(127, 127))->aoi_data.usedLength, 127);
    // A full batch of 128 fills the 128 chunk arrays instead of reading as empty.
    auto full = decode<EntityAOIS>(aoiBatch(128, 128));
    ASSERT_EQ(full->aoi_data.usedLength, 128);
    EXPECT_EQ((*full->aoi_data[127])[1], 127);
    {
        // Collects log output inside this block, since the refusal must be logged as well as
        // thrown.
        engine::Log::Capture log;
        // The body holds no chunks, so the range error shows that the count is checked before any
        // chunk is read; otherwise the stream would run out first.
        EXPECT_THROW(decode<EntityAOIS>(aoiBatch(129, 0)), engine::ArgumentOutOfRangeError);
        EXPECT_TRUE(log.contains("EntityAOIS unMarshal: a batch of 129 records exceeds 128"));
    }
    // A single chunk has its own limit of 2048 bytes. One more gives end of stream, although the
    // bytes are there.
    EXPECT_EQ(decode<EntityAOIS>(u32(1) + u16(2048) + Bytes(2048, 1))->aoi_data[0]->usedLength, 2048);
    EXPECT_THROW(decode<EntityAOIS>(u32(1) + u16(2049) + Bytes(2049, 1)), engine::EndOfStreamError);
}

TEST(FixedMessages, EntityBasePropsGrowsItsLinkArrays) {
    Bytes body = u64(1) + u64(2) + Bytes{9};
    // The ids are 100 to 108, so the ninth, at index 8, must read 108 if growing kept the order.
    for (int i = 0; i < 9; ++i) body = body + u64(100 + static_cast<std::uint64_t>(i));
    body = body + u64(3) + Bytes{2} + u64(7) + u64(8);
    auto m = decode<EntityBaseProps>(body);
    // The nine linkers exceed the eight places that commers shows with two ids in use, and the
    // array has grown to exactly nine.
    EXPECT_EQ(m->linkers.totalLength(), 9);
    ASSERT_EQ(m->linkers.usedLength, 9);
    EXPECT_EQ(m->linkers[8], 108u);
    EXPECT_EQ(m->commers.totalLength(), 8);
    EXPECT_EQ(m->commers.usedLength, 2);

    // Decoding again into the same object clears what a shorter list no longer holds.
    decodeInto(*m, u64(1) + u64(2) + Bytes{1} + u64(5) + u64(3) + Bytes{0});
    EXPECT_EQ(m->linkers.usedLength, 1);
    // Index 1 lies beyond usedLength but still inside the array. It held 101 after the first
    // decoding and must not keep it.
    EXPECT_EQ(m->linkers[1], 0u);
}
