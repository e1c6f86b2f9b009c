/*
 * Pins down the exact bytes BytesStream writes, how its buffer grows, and which errors bad calls
 * raise. Writes and reads share one cursor, Pos, while Used marks the end of the written data, so
 * the tests rewind with SetPos before reading back what they wrote. Expected bytes are spelled out
 * by hand because a write and a read that were wrong in the same way would still agree with each
 * other.
 */
#include "net/stream/bytes_stream.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace {

using engine::Bytes;
using Morvek::BytesStream;

Bytes usedOf(const BytesStream& s) { return s.GetUsedBytes(); }

// WriteInt64 is the odd one out: it puts the high byte first, while the other multi-byte writes
// here put the low byte first. UInt16 258 is 0x0102 and so travels as 2, 1. The string carries a
// two-byte length ahead of its characters.
TEST(BytesStream, GoldenBytes) {
    BytesStream s;
    s.WriteInt64(1);
    s.WriteInt64(-2);
    s.WriteUInt64(1);
    s.WriteInt32(-2);
    s.WriteUInt16(258);
    s.WriteBool(true);
    s.WriteFloat(-2.0f);
    s.WriteString("ab");
    EXPECT_EQ(usedOf(s), (Bytes{0,    0,    0,    0,    0,    0,    0,    1,     // big-endian 1
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,  // big-endian -2
                                1,    0,    0,    0,    0,    0,    0,    0,     // UInt64 is little-endian
                                0xFE, 0xFF, 0xFF, 0xFF, 2,    1,    1,    0,    0, 0, 0xC0, 2, 0, 'a', 'b'}));
}

// ReadInt64 does not mirror WriteInt64: the bytes that WriteInt64(1) produces come back as 1 <<
// 56. The next three 0xFF bytes form an unsigned 24-bit value, 0xFE 0xFF is -2, and ReadChar takes
// a single byte.
TEST(BytesStream, ReadsAreLittleEndian) {
    BytesStream s(Bytes{0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 3, 0, 'x', 'y', 'z', 0xC8});
    EXPECT_EQ(s.ReadInt64(), std::int64_t{1} << 56);
    EXPECT_EQ(s.ReadInt24(), 16777215);
    EXPECT_EQ(s.ReadInt16(), -2);
    EXPECT_EQ(s.ReadString(), "xyz");
    EXPECT_EQ(s.ReadChar(), u'\u00C8');
    EXPECT_TRUE(s.IsEOF());
}

// Values are scaled by 100 and cut toward zero, so 1.239 becomes 123 (0x7B) and -1.239 becomes
// -123 (0xFF85). The third digit is lost, which is why 1.23 comes back.
TEST(BytesStream, SixteenBitFloat) {
    BytesStream s;
    s.Write16BitFloat(1.239f);
    s.Write16BitFloat(-1.239f);
    s.Write16BitFloat(400.0f);  // 40000: only the low 16 bits travel
    EXPECT_EQ(usedOf(s), (Bytes{0x7B, 0x00, 0x85, 0xFF, 0x40, 0x9C}));
    s.SetPos(0);
    EXPECT_FLOAT_EQ(s.Read16BitFloat(), 1.23f);
    EXPECT_FLOAT_EQ(s.Read16BitFloat(), -1.23f);
}

// The scaled value goes through a 32-bit integer before its low 16 bits are taken. INT32_MAX
// therefore ends in FF FF and INT32_MIN in 00 00, and NaN counts as zero.
TEST(BytesStream, SixteenBitFloatOfUndefinedConversionsIsDefined) {
    struct Case {
        float in;
        Bytes out;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), {0, 0}},
        {std::numeric_limits<float>::infinity(), {0xFF, 0xFF}},  // saturates to INT32_MAX
        {-std::numeric_limits<float>::infinity(), {0, 0}},       // INT32_MIN
        {1e30f, {0xFF, 0xFF}},
    };
    for (const auto& c : cases) {
        BytesStream s;
        s.Write16BitFloat(c.in);
        EXPECT_EQ(usedOf(s), c.out) << c.in;
    }
}

// In these cases the buffer grows by 64 bytes when a write does not fit: 16 becomes 80, 64 becomes
// 128, 10 becomes 74.
TEST(BytesStream, GrowthSizes) {
    BytesStream a(16);
    for (int i = 0; i < 17; ++i) a.WriteByte(1);
    EXPECT_EQ(a.Capacity, 80);
    EXPECT_EQ(a.Buf.size(), 80u);

    BytesStream b;
    for (int i = 0; i < 64; ++i) b.WriteByte(1);
    EXPECT_EQ(b.Capacity, 64);
    b.WriteByte(1);
    EXPECT_EQ(b.Capacity, 128);

    // Grow measures from Pos, not Used: 60 + 10 exceeds 64 although nothing has been written.
    BytesStream c;
    c.SetPos(60);
    c.Grow(10);
    EXPECT_EQ(c.Capacity, 128);

    BytesStream d;
    d.Reset(Bytes(10, 0));
    for (int i = 0; i < 11; ++i) d.WriteByte(static_cast<std::uint8_t>(i + 1));
    EXPECT_EQ(d.Capacity, 74);
    EXPECT_EQ(usedOf(d), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// MovePos shifts only the cursor, so bytesAvailable, which is Used minus Pos, can go negative: 0 -
// 5. Move also carries Used along.
TEST(BytesStream, PositionsAndUsed) {
    BytesStream s;
    s.MovePos(5);
    EXPECT_EQ(s.GetUsed(), 0);
    EXPECT_EQ(s.bytesAvailable(), -5);
    s.SetPos(0);
    s.Move(5);
    EXPECT_EQ(s.GetUsed(), 5);
    EXPECT_EQ(s.read(), 0);

    BytesStream r(Bytes{1, 2, 3});
    EXPECT_EQ(r.Used, 3);
    EXPECT_EQ(r.Pos, 0);
    BytesStream w(Bytes{1, 2, 3}, 2, 3);
    EXPECT_EQ(w.Used, 0);
    EXPECT_EQ(w.Capacity, 3);
}

// Appended data lands at Used and leaves Pos where it was, so a rewound stream keeps its first
// byte.
TEST(BytesStream, Append) {
    BytesStream src(Bytes(100, 7));
    BytesStream dst;
    dst.Append(src);
    EXPECT_EQ(dst.Used, 100);
    EXPECT_EQ(dst.Pos, 0);
    EXPECT_EQ(usedOf(dst), Bytes(100, 7));

    // Pos ahead of Used: the growth measured from Pos is enough here.
    BytesStream tail;
    tail.WriteByte(1);
    tail.SetPos(0);
    BytesStream two(Bytes{8, 9});
    tail.Append(two);
    EXPECT_EQ(usedOf(tail), (Bytes{1, 8, 9}));

    // Appending a stream to itself must copy just the three bytes present at the start, giving
    // six.
    tail.Append(tail);
    EXPECT_EQ(usedOf(tail), (Bytes{1, 8, 9, 1, 8, 9}));
}

TEST(BytesStream, ReadsAreBoundedByTheArrayNotUsed) {
    BytesStream s;  // 64 zero bytes, nothing used
    EXPECT_EQ(s.ReadInt32(), 0);
    // Four bytes from 62 would end at 66, beyond the 64-byte array. The failed read leaves Pos
    // unchanged.
    s.SetPos(62);
    EXPECT_THROW(s.ReadInt32(), engine::IndexError);
    EXPECT_EQ(s.Pos, 62);
    s.SetPos(-1);
    EXPECT_THROW(s.ReadByte(), engine::IndexError);
    EXPECT_THROW(s.WriteByte(1), engine::IndexError);
    s.SetPos(0);
    EXPECT_THROW(s.ReadBytes(-1), engine::ArgumentOutOfRangeError);
    EXPECT_THROW(s.ReadString(-1), engine::ArgumentOutOfRangeError);

    // The prefix promises five characters but one follows.
    BytesStream p(Bytes{5, 0, 'a'});
    EXPECT_THROW(p.ReadString(), engine::IndexError);
}

TEST(BytesStream, MissingArgumentsAreNullErrors) {
    BytesStream s;
    EXPECT_THROW(s.WriteBytes(nullptr), engine::ArgumentNullError);
    EXPECT_THROW(s.WriteString(static_cast<const char*>(nullptr)), engine::ArgumentNullError);
    EXPECT_THROW(s.WriteBytes(Bytes{1}, 2), engine::ArgumentOutOfRangeError);
    EXPECT_EQ(s.Used, 0);
}

// The length prefix has 16 bits, so 65535 is the longest field. The size is checked before the
// prefix is written or the buffer grows, hence Pos, Used and Capacity stay as they were.
TEST(BytesStream, FieldOf65536BytesIsRefusedAndWritesNothing) {
    BytesStream s;
    s.WriteByte(1);
    EXPECT_THROW(s.WriteBytes(Bytes(65536, 2)), engine::ArgumentError);
    EXPECT_THROW(s.WriteString(std::string(70000, 'x')), engine::ArgumentError);
    EXPECT_EQ(s.Pos, 1);
    EXPECT_EQ(s.Used, 1);
    EXPECT_EQ(s.Capacity, 64);

    s.WriteBytes(Bytes(65535, 2));
    // Skips the single byte written first, so reading starts at the length prefix.
    s.SetPos(1);
    EXPECT_EQ(s.ReadBytes(), Bytes(65535, 2));
    EXPECT_TRUE(s.IsEOF());
}

}  // namespace
