/*
 * Builds property blocks by hand and feeds them to Entity through init, unPackProps and
 * updateProps, then reads values back with getProp. A block is a run of records, each a name, a
 * type name and a value in the form that type calls for; the record count travels beside the
 * bytes, not in them. Events for property changes and remote calls are checked with subscribers
 * that note what they receive.
 */
#include "net/entity.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/bytes_stream.h"
#include "net/messages/battle_messages.pb.h"
#include "platform/runtime/errors.h"

namespace {

// Builds a property block record by record.
struct Block {
    Morvek::BytesStream s;
    int count = 0;
    // Starts a record and counts it; the value has to follow through one of the writers below,
    // which leave the count alone. Returning the block lets the calls chain.
    Block& rec(const std::string& name, const std::string& type) {
        s.WriteString(name);
        s.WriteString(type);
        ++count;
        return *this;
    }
    Block& byte(std::uint8_t v) { s.WriteByte(v); return *this; }
    Block& u32(std::uint32_t v) { s.WriteUInt32(v); return *this; }
    Block& i32(std::int32_t v) { s.WriteInt32(v); return *this; }
    Block& u64(std::uint64_t v) { s.WriteUInt64(v); return *this; }
    Block& f32(float v) { s.WriteFloat(v); return *this; }
    Block& f64(double v) { s.WriteDouble(v); return *this; }
    Block& str(const std::string& v) { s.WriteString(v); return *this; }
    Block& msg(const google::protobuf::Message& m) {
        const std::string b = m.SerializeAsString();
        s.WriteBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
        return *this;
    }
    std::optional<engine::Bytes> bytes() const { return s.GetUsedBytes(); }
};

TEST(EntityTest, InitDecodesEveryValueKind) {
    protoMsg::ChessData chess;
    chess.set_uid(12);
    Block b;
    // A non-zero byte such as 2 reads as true.
    b.rec("flag", "bool").byte(2)
        .rec("small", "int8").byte(0xFF)
        .rec("BoardID", "uint8").byte(3)
        .rec("delta", "int32").i32(-5)
        .rec("HP", "uint32").u32(100)
        .rec("big", "uint64").u64(1ull << 40)
        .rec("speed", "float32").f32(1.5f)
        .rec("exact", "float64").f64(0.25)
        .rec("Name", "string").str("")
        .rec("piece", "ChessData").msg(chess)
        .rec("pos", "linmath.Vector2").f32(1).f32(2);
    Morvek::Entity e;
    Morvek::EntityInitData ctx{77, "Player", b.count, b.bytes()};
    e.init(&ctx);
    EXPECT_EQ(e.id, 77u);
    EXPECT_EQ(e.type, "Player");
    EXPECT_EQ(e.getProp("flag"), engine::Value(true));
    EXPECT_EQ(e.getProp("small"), engine::Value(std::uint8_t{255}));
    EXPECT_TRUE(e.getProp("BoardID").is<std::uint8_t>());
    EXPECT_EQ(e.getProp("delta"), engine::Value(std::int32_t{-5}));
    EXPECT_EQ(e.getProp("HP"), engine::Value(std::uint32_t{100}));
    EXPECT_EQ(e.getProp("big"), engine::Value(std::uint64_t{1} << 40));
    EXPECT_EQ(e.getProp("speed"), engine::Value(1.5f));
    EXPECT_EQ(e.getProp("exact"), engine::Value(0.25));
    EXPECT_EQ(e.getProp("Name"), engine::Value(""));
    ASSERT_NE(e.getProp("piece").proto(), nullptr);
    // The cast holds because the record's type name was ChessData, and the assertion above has
    // ruled out null.
    EXPECT_EQ(static_cast<const protoMsg::ChessData&>(**e.getProp("piece").proto()).uid(), 12u);
    EXPECT_EQ(e.getProp("pos"), engine::Value(glm::vec2(1, 2)));
    EXPECT_TRUE(e.getProp("absent").isNil());
}

TEST(EntityTest, UpdatePropsRaisesPerRecordAndUnpackRaisesNothing) {
    Morvek::Entity e;
    std::vector<std::string> seen;
    // Subscribed before the first unpack, so the absence of that record from `seen` shows that
    // unPackProps raises no event.
    e.onPropChange += [&](const std::string& n, const engine::Value& o, const engine::Value& v) {
        seen.push_back(n + ":" + o.toString() + ">" + v.toString());
    };
    Block first;
    first.rec("HP", "uint32").u32(5);
    e.unPackProps(first.count, first.bytes());
    Block b;
    b.rec("HP", "uint32").u32(5).rec("Name", "string").str("x");
    e.updateProps(static_cast<std::uint32_t>(b.count), b.bytes());
    e.updateProps(0, engine::Bytes{});
    // updateProps raises an event per record even when the value is unchanged, as with HP going
    // from 5 to 5. Name had no value before, so its old side prints as empty, and the empty block
    // adds nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"HP:5>5", "Name:>x"}));
}

TEST(EntityTest, BadBlocksFailWithoutLosingEarlierRecords) {
    Morvek::Entity e;
    EXPECT_THROW(e.init(nullptr), engine::ArgumentNullError);
    EXPECT_THROW(e.unPackProps(1, std::nullopt), engine::ArgumentNullError);
    Block b;
    // The second record stops after its type, so reading its value fails after HP has been stored.
    b.rec("HP", "uint32").u32(5).rec("cut", "uint32");
    EXPECT_ANY_THROW(e.unPackProps(2, b.bytes()));
    EXPECT_EQ(e.getProp("HP"), engine::Value(std::uint32_t{5}));
    Block unknown;
    unknown.rec("x", "NoSuchRecord").str("");
    EXPECT_THROW(e.unPackProps(1, unknown.bytes()), engine::KeyNotFoundError);
    Block garbage;
    // A known type with unparsable bytes gives FormatError, whereas the unknown type name above
    // gives KeyNotFoundError.
    garbage.rec("x", "ChessData").str(std::string("\x0a\x09", 2));
    EXPECT_THROW(e.unPackProps(1, garbage.bytes()), engine::FormatError);
}

TEST(EntityTest, CallRpcReachesSubscribers) {
    Morvek::Entity e;
    // A call with no subscribers passes without an error.
    e.callRpc("Nobody", {});
    std::string got;
    e.onRpcMessage += [&](const std::string& m, const engine::ValueList& a) { got = m + std::to_string(a.size()); };
    e.callRpc("Hello", {1, 2});
    EXPECT_EQ(got, "Hello2");
}

}  // namespace
