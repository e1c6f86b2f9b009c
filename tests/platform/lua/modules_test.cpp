// Our "pb" and "struct" modules against C++ protobuf and fixed bytes.
#include <string>

#include <gtest/gtest.h>

#include "net/messages/battle_messages.pb.h"
#include "platform/lua/ref.h"
#include "platform/lua/vm.h"

namespace {

// Checks the Lua modules 'pb' and 'struct' against independent references: C++ protobuf messages
// for the first, hand-written bytes for the second. The fixture loads pb and defines two Lua
// helpers, one that decodes and encodes again, and one that turns an error into its text. Tests
// build a message in C++, send its bytes through Lua and compare the result byte for byte.
struct PbTest : ::testing::Test {
    lua::Vm vm;
    // Declared after vm, so this reference into the Lua state is released before the state closes.
    lua::Function roundTrip;

    PbTest() {
        // pb is a global on purpose of scope: the chunks run later by failure() and the tests
        // could not see a local of this one.
        vm.doString(R"(
            pb = require 'pb'
            function roundTrip(name, bytes) return pb.encode(name, pb.decode(name, bytes)) end
            function failure(f, ...) local ok, e = pcall(f, ...) return ok and 'no error' or e end
        )");
        roundTrip = vm.function("roundTrip");
    }
    // call is pasted as Lua source, function first and then its arguments: "pb.decode, 'x', ''"
    // becomes failure(pb.decode, 'x', ''). A call that succeeds yields 'no error', so it can't
    // match an expected message.
    std::string failure(const std::string& call) {
        return vm.doString("return failure(" + call + ")").at(0).as<std::string>();
    }
};

TEST_F(PbTest, RecordsRoundTripByteForByte) {
    protoMsg::ChessData chess;
    // The largest uint32; a path through a signed 32-bit integer would turn it into -1.
    chess.set_uid(4294967295u);
    chess.set_configid(12);
    chess.mutable_itemcontainer()->set_heroid(3);
    // The zero in the middle must survive as an element, or the list would shrink to two items.
    for (unsigned item : {5u, 0u, 7u}) chess.mutable_itemcontainer()->add_items(item);
    std::string bytes = chess.SerializeAsString();
    EXPECT_EQ(roundTrip.call<std::string>("protoMsg.ChessData", bytes), bytes);

    protoMsg::ReplayData replay;
    replay.set_boardid(-5);
    replay.set_boardcfgid(9);
    for (unsigned seq : {1u, 2u}) {
        auto* frame = replay.add_framelist();
        frame->set_sequence(seq);
        auto* action = frame->add_actionlist();
        action->set_heroid(seq * 100);
        action->set_opt(-1);
        // The explicit length keeps both NULs; built from the literal alone, the string would end
        // at the first one and be empty.
        action->set_args(std::string("\0a\0", 3));
    }
    bytes = replay.SerializeAsString();
    EXPECT_EQ(roundTrip.call<std::string>("protoMsg.ReplayData", bytes), bytes);

    // What scripts see of it.
    lua_State* L = vm.state();
    lua::push(L, bytes);
    lua_setglobal(L, "replay");
    auto r = vm.doString(R"(
        local t = pb.decode('protoMsg.ReplayData', replay)
        local a = t.frameList[2].actionList[1]
        return t.boardID, #t.frameList, a.heroID, a.args, t.missing
    )");
    // Lua counts from 1, so frameList[2] is the frame with sequence 2 and its heroID is 2 * 100 =
    // 200. Scripts use the schema's spelling (boardID), not the lower-case C++ accessors, and an
    // unknown name reads as nil.
    EXPECT_EQ(r, (engine::ValueList{std::int64_t{-5}, std::int64_t{2}, std::int64_t{200}, std::string("\0a\0", 3),
                                    engine::Value()}));
    // Built by a script, read by C++.
    std::string built =
        vm.doString("return pb.encode('protoMsg.ChessData', {UID = 8, itemContainer = {items = {1, 2}}})")
            .at(0)
            .as<std::string>();
    protoMsg::ChessData back;
    ASSERT_TRUE(back.ParseFromString(built));
    EXPECT_EQ(back.uid(), 8u);
    EXPECT_EQ(back.itemcontainer().items_size(), 2);
}

TEST_F(PbTest, BadInputIsALuaErrorNamingIt) {
    EXPECT_EQ(failure("pb.decode, 'protoMsg.Nope', ''"), "pb.decode: unknown message type 'protoMsg.Nope'");
    EXPECT_EQ(failure("pb.encode, 'protoMsg.Nope', {}"), "pb.encode: unknown message type 'protoMsg.Nope'");
    EXPECT_EQ(failure("pb.encode, 'protoMsg.ChessData', {nope = 1}"),
              "pb.encode: protoMsg.ChessData has no field 'nope'");
    EXPECT_EQ(failure("pb.encode, 'protoMsg.ChessData', {UID = 'x'}"),
              "pb.encode: field 'UID' of protoMsg.ChessData: uint32 expected, got string");
    // A number out of range is reported by its value, a value of the wrong type by its type name.
    EXPECT_EQ(failure("pb.encode, 'protoMsg.ChessData', {UID = -1}"),
              "pb.encode: field 'UID' of protoMsg.ChessData: uint32 expected, got -1");
    EXPECT_EQ(failure("pb.encode, 'protoMsg.ChessData', {itemContainer = 5}"),
              "pb.encode: field 'itemContainer' of protoMsg.ChessData: table expected, got number");
    EXPECT_EQ(failure("pb.encode, 'protoMsg.ChessData', {[1] = 2}"),
              "pb.encode: protoMsg.ChessData: field names must be strings");
    // Three kinds of cut-off input: a varint whose bytes all announce another byte, a field of
    // length 5 with one byte left, and a varint field with no value.
    for (const char* bytes : {"'\\255\\255\\255'", "'\\10\\5\\1'", "'\\8'"})
        EXPECT_EQ(failure(std::string("pb.decode, 'protoMsg.ReplayData', ") + bytes),
                  "pb.decode: bytes do not parse as protoMsg.ReplayData")
            << bytes;
}

TEST(LuaStruct, PacksOverStringPack) {
    lua::Vm vm;
    auto r = vm.doString(R"(
        local struct = require 'struct'
        local s = struct.pack('>I2i4<f', 258, -2, 1.5)
        local a, b, c, next = struct.unpack('>I2i4<f', s)
        return s, a, b, c, next, struct.size('>I2i4<f')
    )");
    // 258 is 0x0102 and -2 is ff ff ff fe, both big-endian; '<' then switches to little-endian for
    // the float. Without padding that is 2 + 4 + 4 = 10 bytes, so the next position is 11. The
    // literal needs its length because it contains NULs.
    EXPECT_EQ(r, (engine::ValueList{std::string("\x01\x02\xff\xff\xff\xfe\x00\x00\xc0\x3f", 10), std::int64_t{258},
                                    std::int64_t{-2}, 1.5, std::int64_t{11}, std::int64_t{10}}));
}

}  // namespace
