/*
 * Pins the argument codec in MsgHelper, where a value travels as a one-byte tag followed by its
 * payload, low byte first. Untyped packing takes the tag from the value's run-time kind, while
 * typed packing takes it from a declared ArgType list and converts the value to fit. ArgsUnpack
 * reads the tags back, and its last parameter decides whether record arguments stay as RawProto or
 * are decoded at once. Records are written with their catalogue id, so the fixture registers two
 * of them before each test. Arr::Cut is checked at the end without that fixture.
 */
#include "net/messages/msg_helper.h"

#include <cmath>

#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "net/messages/handshake_messages.h"
#include "net/messages/msg_service.h"

using namespace Morvek;
using engine::Value;
using Bytes = std::vector<std::uint8_t>;

namespace {

class ArgCodec : public ::testing::Test {
protected:
    void SetUp() override {
        service = MsgService::Create();
        // Id 2000 is 0x07D0, which appears as D0 07 in the byte tables below. The second record
        // serves as the wrong type when a kept record is unpacked.
        MsgService::manager()->AddMsgDefined(2000, "ActionAddBuff");
        MsgService::manager()->AddMsgDefined(2001, "ActionJump");
    }
    std::shared_ptr<MsgService> service;
};

// The record is serialised as protobuf: buffid 5 becomes 08 05, the key of field 1 as a varint and
// then the value.
Value buff(std::uint32_t id) {
    auto m = std::make_shared<protoMsg::ActionAddBuff>();
    m->set_buffid(id);
    return Value(engine::ProtoPtr(m));
}

std::shared_ptr<RawProto> raw(const std::string& name, Bytes data) {
    auto r = std::make_shared<RawProto>();
    r->name = name;
    r->rawData = std::move(data);
    return r;
}

// The output starts with a stale 0xEE byte, so a packer that fails without clearing it, or
// succeeds without replacing it, is noticed. Failure is turned into the marker FA 11, which lets
// one comparison cover both outcomes; no tag expected in these tables is 0xFA, so a real packing
// cannot be mistaken for it.
std::optional<Bytes> pack(const engine::ValueList& args) {
    std::optional<Bytes> out{Bytes{0xEE}};
    if (!MsgHelper::ArgsPack(args, out)) {
        EXPECT_FALSE(out);
        return Bytes{0xFA, 0x11};  // marks a failure in the tables below
    }
    return out;
}

std::optional<Bytes> packTyped(std::vector<ArgType> types, const engine::ValueList& args) {
    std::optional<Bytes> out{Bytes{0xEE}};
    if (!MsgHelper::ArgsPack(types, args, out)) {
        EXPECT_FALSE(out);
        return Bytes{0xFA, 0x11};
    }
    return out;
}

const std::optional<Bytes> kFailed = Bytes{0xFA, 0x11};

}  // namespace

TEST_F(ArgCodec, UntypedPackingByRunTimeKind) {
    struct Case {
        Value v;
        Bytes wire;
    };
    // Multi-byte values go low byte first, so 513 (0x0201) becomes 01 02. Text and bytes carry a
    // 16-bit length. The record row reads: tag 0E, id D0 07, length 02 00, payload 08 05.
    const Case cases[] = {
        {Value(std::uint8_t{200}), {0x01, 0xC8}},
        {Value(std::uint16_t{513}), {0x02, 0x01, 0x02}},
        {Value(std::uint32_t{1}), {0x03, 1, 0, 0, 0}},
        {Value(std::uint64_t{2}), {0x04, 2, 0, 0, 0, 0, 0, 0, 0}},
        {Value(std::int16_t{-2}), {0x06, 0xFE, 0xFF}},
        {Value(std::int32_t{7}), {0x07, 0x07, 0x00, 0x00, 0x00}},
        {Value(std::int64_t{-1}), {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {Value(1.0f), {0x09, 0x00, 0x00, 0x80, 0x3F}},
        {Value(1.0), {0x0A, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {Value("ab"), {0x0B, 0x02, 0x00, 0x61, 0x62}},
        {Value(Bytes{1, 2}), {0x0C, 0x02, 0x00, 0x01, 0x02}},
        {Value(true), {0x0D, 0x01}},
        {buff(5), {0x0E, 0xD0, 0x07, 0x02, 0x00, 0x08, 0x05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.kindName());
        EXPECT_EQ(pack({c.v}), c.wire);
    }
    // Arguments follow each other with no count and no separator, here five bytes and then two. A
    // reader finds the next tag just by knowing each payload's size.
    EXPECT_EQ(pack({Value(std::int32_t{1}), Value(false)}), (Bytes{7, 1, 0, 0, 0, 0x0D, 0}));
    // Packing nothing succeeds and yields no buffer at all, which differs from an empty one.
    EXPECT_EQ(pack({}), std::nullopt);
}

TEST_F(ArgCodec, UntypedPackingFailures) {
    // Its type is registered, but no id was added for it, so there is nothing to write after the
    // record tag.
    auto unnamed = std::make_shared<protoMsg::ActionDied>();  // a record without an id
    // Several kinds that can be read or packed elsewhere are refused here: a vec2 has a tag for
    // reading, and a RawProto can be packed when typeProto is declared. The 70000 bytes do not fit
    // the 16-bit length.
    const Value bad[] = {
        Value(std::int8_t{1}),
        Value(),
        Value(glm::vec2(1, 2)),
        Value(std::make_shared<Ping>()),
        Value(engine::ProtoPtr(unnamed)),
        Value(raw("ActionAddBuff", {})),
        Value(Bytes(70000)),
    };
    for (const Value& v : bad) {
        SCOPED_TRACE(v.kindName());
        // The valid integer in front makes the failure happen after bytes were already written,
        // and the whole call must still fail.
        EXPECT_EQ(pack({Value(std::int32_t{1}), v}), kFailed);
    }
    // A failure leaves nothing behind for the next packing on the thread.
    EXPECT_EQ(pack({Value(true)}), (Bytes{0x0D, 0x01}));
}

TEST_F(ArgCodec, TypedPackingConvertsToTheDeclaredTag) {
    using T = ArgType;
    struct Case {
        T type;
        Value v;
        std::optional<Bytes> wire;
    };
    const double nan = std::nan("");
    // Fractions are rounded before the range check, so 255.5 becomes 256 and fails for a byte.
    // Values out of range fail and do not wrap: 40000 exceeds 32767, and 1 << 31 is one past the
    // largest 32-bit signed integer. Nil becomes zero or an empty payload. A declared typeProto
    // takes a RawProto with or without the "protoMsg." prefix, but not a decoded record.
    const Case cases[] = {
        {T::typeUint8, Value(2.5), Bytes{1, 2}},  // halves to even
        {T::typeUint8, Value(3.5), Bytes{1, 4}},
        {T::typeUint8, Value(2.5f), Bytes{1, 2}},
        {T::typeUint8, Value(2.51), Bytes{1, 3}},
        {T::typeUint8, Value(300), kFailed},  // out of range
        {T::typeUint8, Value(-1), kFailed},
        {T::typeUint8, Value(255.5), kFailed},  // rounds to 256
        {T::typeUint8, Value(nan), kFailed},
        {T::typeUint8, Value(" 12 "), Bytes{1, 12}},  // text is parsed
        {T::typeUint8, Value("2.5"), kFailed},
        {T::typeUint8, Value(), Bytes{1, 0}},
        {T::typeUint8, Value(true), Bytes{1, 1}},
        {T::typeInt16, Value(-2.5), Bytes{6, 0xFE, 0xFF}},
        {T::typeInt16, Value(std::uint64_t{40000}), kFailed},
        {T::typeInt32, Value("-7"), Bytes{7, 0xF9, 0xFF, 0xFF, 0xFF}},
        {T::typeInt32, Value(std::int64_t{1} << 31), kFailed},
        {T::typeUint32, Value(std::int8_t{5}), Bytes{3, 5, 0, 0, 0}},
        {T::typeUint64, Value(18446744073709551616.0), kFailed},
        {T::typeUint64, Value("18446744073709551615"), Bytes{4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {T::typeInt64, Value(-9223372036854775808.0), Bytes{8, 0, 0, 0, 0, 0, 0, 0, 0x80}},
        {T::typeInt64, Value(9223372036854775808.0), kFailed},
        {T::typeFloat32, Value("2.5"), Bytes{9, 0, 0, 0x20, 0x40}},
        {T::typeFloat32, Value(std::int32_t{1}), Bytes{9, 0, 0, 0x80, 0x3F}},
        {T::typeFloat64, Value(), Bytes{10, 0, 0, 0, 0, 0, 0, 0, 0}},
        {T::typeFloat64, Value("x"), kFailed},
        {T::typeString, Value(std::int32_t{5}), Bytes{11, 1, 0, '5'}},
        {T::typeString, Value(true), Bytes{11, 4, 0, 'T', 'r', 'u', 'e'}},
        {T::typeString, Value(), Bytes{11, 0, 0}},
        {T::typeBool, Value(" FALSE "), Bytes{13, 0}},
        {T::typeBool, Value(2.0), Bytes{13, 1}},
        {T::typeBool, Value("yes"), kFailed},
        {T::typeBytes, Value(Bytes{9}), Bytes{12, 1, 0, 9}},
        {T::typeBytes, Value(), Bytes{12, 0, 0}},
        {T::typeBytes, Value("ab"), kFailed},
        {T::typeProto, Value(raw("protoMsg.ActionAddBuff", {8, 5})), Bytes{14, 0xD0, 0x07, 2, 0, 8, 5}},
        {T::typeProto, Value(raw("ActionAddBuff", {8, 5})), Bytes{14, 0xD0, 0x07, 2, 0, 8, 5}},
        {T::typeProto, Value(raw("NotARecord", {})), kFailed},  // no lone tag byte
        {T::typeProto, buff(5), kFailed},
        {T::typeInt8, Value(1), kFailed},
        {T::typeVector2, Value(glm::vec2()), kFailed},
        {T::typeVector3, Value(glm::vec3()), kFailed},
        {T::typeUint64Slice, Value(std::vector<std::uint64_t>{1}), kFailed},
        {T::typeUint32Slice, Value(std::vector<std::uint64_t>{1}), kFailed},
        {static_cast<T>(0), Value(1), kFailed},
        {static_cast<T>(19), Value(1), kFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.v.kindName() + " " + c.v.toString());
        EXPECT_EQ(packTyped({c.type}, {c.v}), c.wire);
    }
}

TEST_F(ArgCodec, TypedPackingChecksTheDeclaredList) {
    using T = ArgType;
    EXPECT_EQ(packTyped({T::typeInt32, T::typeString}, {Value(5), Value("x")}),
              (Bytes{0x07, 0x05, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x00, 0x78}));
    // The lists must have equal length; the surplus argument is not silently dropped.
    EXPECT_EQ(packTyped({T::typeInt32}, {Value(5), Value("x")}), kFailed);
    std::optional<Bytes> out;
    engine::ValueList one{Value(1)};
    // In the pointer form a null list counts as empty. One argument without types fails, no types
    // with no arguments succeeds without a buffer, and a declared type without its argument fails.
    EXPECT_FALSE(MsgHelper::ArgsPack(nullptr, &one, out));
    std::vector<ArgType> none;
    EXPECT_TRUE(MsgHelper::ArgsPack(&none, nullptr, out));
    EXPECT_FALSE(out);
    std::vector<ArgType> single{T::typeInt32};
    EXPECT_FALSE(MsgHelper::ArgsPack(&single, nullptr, out));
}

TEST_F(ArgCodec, UnpacksEveryTag) {
    // Holds the tags in a row, so a payload read with the wrong size would shift everything after
    // it. Tag 13 is followed by 2, which still reads as true. Tag 18 carries 32-bit elements that
    // come back widened to 64 bits. The bytes 0, 19 and 0xFF are unknown as tags and are passed
    // over one at a time.
    Bytes wire{1,    7,    5,    0xFF, 2,   1,    2,    3,    1,    0,  0,  0,   4,    1,    0,    0,    0,
               0,    0,    0,    0,    6,   0xFE, 0xFF, 7,    1,    0,  0,  0,   8,    0xFF, 0xFF, 0xFF, 0xFF,
               0xFF, 0xFF, 0xFF, 0xFF, 9,   0,    0,    0x80, 0x3F, 10, 0,  0,   0,    0,    0,    0,    0xF0,
               0x3F, 11,   2,    0,    'a', 'b',  12,   1,    0,    9,  13, 2,   15,   0,    0,    0x80, 0x3F,
               0,    0,    0,    0x40, 16,  0,    0,    0x80, 0x3F, 0,  0,  0,   0x40, 0,    0,    0x40, 0x40,
               17,   1,    0,    0,    0,   5,    0,    0,    0,    0,  0,  0,   0,    18,   2,    0,    0,
               0,    1,    0,    0,    0,   0xFF, 0xFF, 0xFF, 0xFF, 0,  19, 0xFF};  // skipped tags
    engine::ValueList args;
    ASSERT_TRUE(MsgHelper::ArgsUnpack(wire, args, false));
    const engine::ValueList expected{
        Value(std::uint8_t{7}),
        Value(std::uint8_t{255}),  // tag 5 reads unsigned
        Value(std::uint16_t{513}),
        Value(std::uint32_t{1}),
        Value(std::uint64_t{1}),
        Value(std::int16_t{-2}),
        Value(std::int32_t{1}),
        Value(std::int64_t{-1}),
        Value(1.0f),
        Value(1.0),
        Value("ab"),
        Value(Bytes{9}),
        Value(true),
        Value(glm::vec2(1, 2)),
        Value(glm::vec3(1, 2, 3)),
        Value(std::vector<std::uint64_t>{5}),
        Value(std::vector<std::uint64_t>{1, 4294967295u}),
    };
    EXPECT_EQ(args, expected);

    // The list still holds the values from above. A null or empty input succeeds, but it must
    // clear them.
    EXPECT_TRUE(MsgHelper::ArgsUnpack(nullptr, args, true));
    EXPECT_TRUE(args.empty());
    EXPECT_TRUE(MsgHelper::ArgsUnpack(Bytes{}, args, true));
    EXPECT_TRUE(args.empty());
    // The leading zero is skipped as a single byte, and the integer after it is read normally.
    EXPECT_TRUE(MsgHelper::ArgsUnpack(Bytes{0, 7, 1, 0, 0, 0}, args, true));
    EXPECT_EQ(args, engine::ValueList{Value(std::int32_t{1})});
}

TEST_F(ArgCodec, UnpackingBadInput) {
    engine::ValueList args;
    // In order: an integer one byte short, a text announcing five bytes with one present, a record
    // announcing three with one present, and a three-part vector with just its first float.
    for (const Bytes& cut :
         {Bytes{7, 1, 0, 0}, Bytes{11, 5, 0, 'a'}, Bytes{14, 0xD0, 0x07, 3, 0, 8}, Bytes{16, 0, 0, 0x80, 0x3F}}) {
        EXPECT_THROW(MsgHelper::ArgsUnpack(cut, args, true), engine::EndOfStreamError);
    }
    // A slice count from the peer that the bytes cannot hold fails before anything is allocated.
    EXPECT_THROW(MsgHelper::ArgsUnpack(Bytes{17, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}, args, true), engine::EndOfStreamError);
    // Three 32-bit elements need twelve bytes and eight are there, so a small count is checked
    // against the remaining input too.
    EXPECT_THROW(MsgHelper::ArgsUnpack(Bytes{18, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, args, true),
                 engine::EndOfStreamError);
}

TEST_F(ArgCodec, RecordArgumentsKeptOrDecoded) {
    Bytes wire{14, 0xD0, 0x07, 2, 0, 8, 5};
    engine::ValueList args;
    // With true the record stays undecoded: the id is turned into its catalogue name and the
    // payload is kept as it came.
    ASSERT_TRUE(MsgHelper::ArgsUnpack(wire, args, true));
    auto kept = args.at(0).object<RawProto>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->name, "ActionAddBuff");
    EXPECT_EQ(kept->rawData, (Bytes{8, 5}));
    auto typed = kept->unpack<protoMsg::ActionAddBuff>();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->buffid(), 5u);
    // Compares pointers: a second unpack returns the same object. Asking for another record type
    // afterwards is a cast error and does not parse the bytes again.
    EXPECT_EQ(kept->unpack<protoMsg::ActionAddBuff>(), typed);  // decoded once
    EXPECT_THROW(kept->unpack<protoMsg::ActionJump>(), engine::InvalidCastError);

    ASSERT_TRUE(MsgHelper::ArgsUnpack(wire, args, false));
    ASSERT_TRUE(args.at(0).proto());
    EXPECT_EQ(dynamic_cast<protoMsg::ActionAddBuff&>(**args.at(0).proto()).buffid(), 5u);

    // The id bytes 39 30 make 12345, which the catalogue does not hold. When records are kept, the
    // call returns false and leaves the payload as plain bytes in the argument's place; when they
    // are decoded, it throws.
    Bytes unknown{14, 0x39, 0x30, 1, 0, 0xAB};
    ASSERT_FALSE(MsgHelper::ArgsUnpack(unknown, args, true));
    EXPECT_EQ(args.at(0), Value(Bytes{0xAB}));
    EXPECT_THROW(MsgHelper::ArgsUnpack(unknown, args, false), engine::NotSupportedError);
}

// The flag reports every record argument, not only the last one.
TEST_F(ArgCodec, UnpackFlagIsFalseWhenAnyRecordFailed) {
    // Two records with empty payloads: an unknown id first, then 2000. Reading goes on after the
    // failure, so both arguments arrive, and the later success must not turn the result back to
    // true.
    Bytes wire{14, 0x39, 0x30, 0, 0, 14, 0xD0, 0x07, 0, 0};
    engine::ValueList args;
    EXPECT_FALSE(MsgHelper::ArgsUnpack(wire, args, true));
    ASSERT_EQ(args.size(), 2u);
    EXPECT_TRUE(args[1].object<RawProto>());
}

// A kept record named with its "protoMsg." prefix is found, as the packer finds it.
TEST_F(ArgCodec, KeptRecordIsFoundByFullName) {
    auto prefixed = raw("protoMsg.ActionAddBuff", {8, 9});
    Value decoded = MsgHelper::UnpackProto(*prefixed);
    ASSERT_TRUE(decoded.proto());
    EXPECT_EQ(dynamic_cast<protoMsg::ActionAddBuff&>(**decoded.proto()).buffid(), 9u);
    EXPECT_EQ(prefixed->unpack<protoMsg::ActionAddBuff>()->buffid(), 9u);
    EXPECT_THROW(MsgHelper::UnpackProto(*raw("protoMsg.Unknown", {})), engine::NotSupportedError);
    // Ping is in the catalogue, but as a Binary message, so finding the name is not enough to
    // decode it as a record.
    EXPECT_THROW(MsgHelper::UnpackProto(*raw("Ping", {})), engine::NotSupportedError);  // binary: refused
}

TEST(Arr, CutDropsFromEitherEnd) {
    struct Case {
        std::vector<int> in;
        int count;
        std::vector<int> out;
    };
    // A positive count drops from the front and a negative one from the back; a count at least as
    // large as the list empties it. The last row uses the smallest int, whose negation does not
    // fit in an int, so the size cannot be found by simply flipping the sign.
    const Case cases[] = {
        {{1, 2, 3, 4}, 1, {2, 3, 4}},  {{1, 2, 3, 4}, -1, {1, 2, 3}}, {{1, 2, 3, 4}, 0, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, 4, {}},         {{1, 2, 3, 4}, -9, {}},        {{}, 2, {}},
        {{1, 2}, -2147483647 - 1, {}},
    };
    for (const Case& c : cases) {
        // Cut changes the vector in place, so it works on a copy of the constant row.
        std::vector<int> v = c.in;
        Arr::Cut(v, c.count);
        EXPECT_EQ(v, c.out) << c.count;
    }
}
