/*
 * Checks how a block of named, typed records becomes entity properties, and how the creator picks
 * a class for an entity type. Blocks are written with the same byte stream class the production
 * code uses, then handed over with a separate record count. The first group covers decoding,
 * change events, broken input and RPC events; the later group covers a block in server byte order
 * and the creator's registration rules. The creator is a shared instance, so its test removes what
 * it registered.
 */
#include "net/space/entity.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "net/stream/bytes_stream.h"
#include "platform/runtime/errors.h"

namespace {

// Builds a property block record by record.
struct Block {
    Morvek::BytesStream s;
    int count = 0;
    // Writes a record's header, name before type, and counts it. The matching value writer has to
    // be called next, since nothing here checks that the value fits the declared type.
    Block& rec(const std::string& name, const std::string& type) {
        s.WriteString(name);
        s.WriteString(type);
        ++count;
        return *this;
    }
    Block& byte(std::uint8_t v) {
        s.WriteByte(v);
        return *this;
    }
    Block& u32(std::uint32_t v) {
        s.WriteUInt32(v);
        return *this;
    }
    Block& i32(std::int32_t v) {
        s.WriteInt32(v);
        return *this;
    }
    Block& u64(std::uint64_t v) {
        s.WriteUInt64(v);
        return *this;
    }
    Block& f32(float v) {
        s.WriteFloat(v);
        return *this;
    }
    Block& f64(double v) {
        s.WriteDouble(v);
        return *this;
    }
    Block& str(const std::string& v) {
        s.WriteString(v);
        return *this;
    }
    Block& msg(const google::protobuf::Message& m) {
        const std::string b = m.SerializeAsString();
        // Written as a length-framed byte field. A string is framed alike, which the garbage case
        // below uses to pass raw bytes off as a message.
        s.WriteBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()));
        return *this;
    }
    // Optional, to match the entity's parameters, where an absent block is different from an empty
    // one.
    std::optional<engine::Bytes> bytes() const { return s.GetUsedBytes(); }
};

TEST(EntityTest, InitDecodesEveryValueKind) {
    protoMsg::ChessData chess;
    chess.set_uid(12);
    Block b;
    // The values are picked for their edges: a bool byte of 2 still reads as true, and the empty
    // string has to survive as a string and not turn into nil.
    b.rec("flag", "bool")
        .byte(2)
        .rec("small", "int8")
        .byte(0xFF)
        .rec("BoardID", "uint8")
        .byte(3)
        .rec("delta", "int32")
        .i32(-5)
        .rec("HP", "uint32")
        .u32(100)
        .rec("big", "uint64")
        .u64(1ull << 40)
        .rec("speed", "float32")
        .f32(1.5f)
        .rec("exact", "float64")
        .f64(0.25)
        .rec("Name", "string")
        .str("")
        .rec("piece", "ChessData")
        .msg(chess)
        .rec("pos", "linmath.Vector2")
        .f32(1)
        .f32(2);
    Morvek::Entity e;
    // The record count travels beside the bytes, because the block itself does not say how many
    // records it holds.
    Morvek::EntityInitData ctx{77, "Player", b.count, b.bytes()};
    e.init(&ctx);
    EXPECT_EQ(e.id, 77u);
    EXPECT_EQ(e.type, "Player");
    EXPECT_EQ(e.getProp("flag"), engine::Value(true));
    // An int8 record arrives as an unsigned byte, so 0xFF gives 255 and not -1.
    EXPECT_EQ(e.getProp("small"), engine::Value(std::uint8_t{255}));
    EXPECT_TRUE(e.getProp("BoardID").is<std::uint8_t>());
    EXPECT_EQ(e.getProp("delta"), engine::Value(std::int32_t{-5}));
    EXPECT_EQ(e.getProp("HP"), engine::Value(std::uint32_t{100}));
    EXPECT_EQ(e.getProp("big"), engine::Value(std::uint64_t{1} << 40));
    EXPECT_EQ(e.getProp("speed"), engine::Value(1.5f));
    EXPECT_EQ(e.getProp("exact"), engine::Value(0.25));
    EXPECT_EQ(e.getProp("Name"), engine::Value(""));
    // Fatal on failure, because the next line dereferences the message pointer.
    ASSERT_NE(e.getProp("piece").proto(), nullptr);
    EXPECT_EQ(static_cast<const protoMsg::ChessData&>(**e.getProp("piece").proto()).uid(), 12u);
    EXPECT_EQ(e.getProp("pos"), engine::Value(glm::vec2(1, 2)));
    // Asking for a name that was never set gives nil and does not throw.
    EXPECT_TRUE(e.getProp("absent").isNil());
}

TEST(EntityTest, UpdatePropsRaisesPerRecordAndUnpackRaisesNothing) {
    Morvek::Entity e;
    std::vector<std::string> seen;
    e.onPropChange += [&](const std::string& n, const engine::Value& o, const engine::Value& v) {
        seen.push_back(n + ":" + o.toString() + ">" + v.toString());
    };
    Block first;
    first.rec("HP", "uint32").u32(5);
    // Sets HP while the handler is already attached. Nothing from this step shows up in seen, so
    // unpacking is silent.
    e.unPackProps(first.count, first.bytes());
    Block b;
    b.rec("HP", "uint32").u32(5).rec("Name", "string").str("x");
    // HP is raised although its value stays 5, so subscribers must not take the event as proof of
    // a difference. Name had no earlier value, and its nil prints as nothing before the ">".
    e.updateProps(static_cast<std::uint32_t>(b.count), b.bytes());
    e.updateProps(0, engine::Bytes{});
    EXPECT_EQ(seen, (std::vector<std::string>{"HP:5>5", "Name:>x"}));
}

TEST(EntityTest, BadBlocksFailWithoutLosingEarlierRecords) {
    Morvek::Entity e;
    EXPECT_THROW(e.init(nullptr), engine::ArgumentNullError);
    EXPECT_THROW(e.unPackProps(1, std::nullopt), engine::ArgumentNullError);
    Block b;
    // The second record has a header but no value, so decoding runs out of bytes after HP has been
    // stored. Records are applied one by one, with no rollback.
    b.rec("HP", "uint32").u32(5).rec("cut", "uint32");
    EXPECT_ANY_THROW(e.unPackProps(2, b.bytes()));
    EXPECT_EQ(e.getProp("HP"), engine::Value(std::uint32_t{5}));
    Block unknown;
    unknown.rec("x", "NoSuchRecord").str("");
    // A type name that is neither a built-in kind nor a known message is reported as a missing
    // key.
    EXPECT_THROW(e.unPackProps(1, unknown.bytes()), engine::KeyNotFoundError);
    Block garbage;
    // The framing is intact but the two bytes do not parse as the message, so this error differs
    // from the one for an unknown type.
    garbage.rec("x", "ChessData").str(std::string("\x0a\x09", 2));
    EXPECT_THROW(e.unPackProps(1, garbage.bytes()), engine::FormatError);
}

TEST(EntityTest, CallRpcReachesSubscribers) {
    Morvek::Entity e;
    // With no subscriber the call simply has no effect.
    e.callRpc("Nobody", {});
    std::string got;
    e.onRpcMessage += [&](const std::string& m, const engine::ValueList& a) { got = m + std::to_string(a.size()); };
    e.callRpc("Hello", {1, 2});
    EXPECT_EQ(got, "Hello2");
}

}  // namespace

#include "net/space/entity_creator.h"
#include "platform/engine/log.h"

namespace {

// Little-endian bytes as the server writes them (BytesStream writes int64 big-endian).
TEST(EntityTest, RecordsFromServerBytes) {
    protoMsg::ChessData chess;
    chess.set_uid(3);
    const std::string payload = chess.SerializeAsString();
    Morvek::BytesStream s;
    s.WriteString("t");
    s.WriteString("int64");
    // Written byte by byte, lowest first, so the test pins the server's order and not whatever the
    // stream's own int64 writer does.
    for (std::uint8_t b : {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) s.WriteByte(b);  // -2
    s.WriteString("pos");
    s.WriteString("linmath.Vector3");
    s.WriteFloat(1);
    s.WriteFloat(2);
    s.WriteFloat(3);
    s.WriteString("c");
    s.WriteString("ChessData");
    s.WriteBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
    // A small record after the message shows that exactly the message's bytes were consumed; one
    // too many or too few would garble this name.
    s.WriteString("after");
    s.WriteString("uint8");
    s.WriteByte(4);
    Morvek::Entity e;
    e.unPackProps(4, s.GetUsedBytes());
    EXPECT_EQ(e.getProp("t"), engine::Value(std::int64_t{-2}));
    EXPECT_EQ(e.getProp("pos"), engine::Value(glm::vec3(1, 2, 3)));
    EXPECT_EQ(static_cast<const protoMsg::ChessData&>(**e.getProp("c").proto()).uid(), 3u);
    EXPECT_EQ(e.getProp("after"), engine::Value(std::uint8_t{4}));
}

struct Tracked : Morvek::Entity {
    // Static, so it outlives each object and can be read after destruction. It also keeps its
    // value between runs, which is why the test zeroes it.
    static inline int uninits = 0;
    void uninit() override { ++uninits; }
};
struct NotAnEntity {};

TEST(EntityCreatorTest, RegistrationRulesAndCreation) {
    auto& creator = Morvek::EntityCreator::inst();
    engine::Log::Capture log;
    Tracked::uninits = 0;
    // Compared as a before and after size, because other code may already have registered types
    // with the shared creator.
    const auto before = creator.protoTypes.size();
    // Entity itself is refused just like an unrelated class: only true descendants may be
    // registered, and both refusals are logged.
    EXPECT_FALSE(creator.reg("Plain", Morvek::EntityClass::of<Morvek::Entity>()));
    EXPECT_FALSE(creator.reg("Other", Morvek::EntityClass::of<NotAnEntity>()));
    EXPECT_EQ(log.count("wrong type , type must is a decedant of Entity"), 2u);
    EXPECT_EQ(creator.protoTypes.size(), before);
    EXPECT_TRUE(creator.reg("TrackedType", Morvek::EntityClass::of<Tracked>()));
    // A taken name throws, unlike a wrong class, which returns false.
    EXPECT_THROW(creator.reg("TrackedType", Morvek::EntityClass::of<Tracked>()), engine::ArgumentError);

    Block b;
    b.rec("HP", "uint32").u32(8);
    auto made = creator.createEntity("TrackedType", 41, b.count, b.bytes());
    ASSERT_NE(std::dynamic_pointer_cast<Tracked>(made), nullptr);
    EXPECT_EQ(made->id, 41u);
    EXPECT_EQ(made->type, "TrackedType");
    EXPECT_EQ(made->getProp("HP"), engine::Value(std::uint32_t{8}));
    creator.destroyEntity(made);
    // Null is accepted and ignored, so the counter stays at 1.
    creator.destroyEntity(nullptr);
    EXPECT_EQ(Tracked::uninits, 1);

    // An unknown type name falls back to a plain Entity that still carries the requested name.
    auto plain = creator.createEntity("Unregistered", 2, 0, engine::Bytes{});
    EXPECT_EQ(typeid(*plain), typeid(Morvek::Entity));
    EXPECT_EQ(plain->type, "Unregistered");
    EXPECT_THROW(creator.createEntity("Unregistered", 3, 1, std::nullopt), engine::ArgumentNullError);

    auto& types = creator.protoTypes;
    // Without this clean-up a repeated run in the same process would throw at the first
    // registration of this name.
    types.erase(std::remove_if(types.begin(), types.end(), [](auto& t) { return t.first == "TrackedType"; }),
                types.end());
}

}  // namespace
