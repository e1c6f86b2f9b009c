/*
 * Tests MMStream, which reads and writes inside an array owned by the caller and does not grow it.
 * WPos and RPos move independently, so data can be read back without rewinding. Capicity is the
 * position where the window ends, not its length. Going past it raises EndOfStreamError, while a
 * position outside the array itself raises IndexError.
 */
#include "net/stream/mm_stream.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace {

using engine::Bytes;
using Morvek::FixedLengthArray;
using Morvek::MMStream;

class MMStreamTest : public ::testing::Test {
protected:
    // Filled with 0xAA so a byte that was never written is not mistaken for a written zero.
    // Declared ahead of s, which is constructed from it.
    Bytes buf = Bytes(32, 0xAA);
    MMStream s{buf};
    Bytes written() const { return Bytes(buf.begin(), buf.begin() + s.WPos); }
};

// Here Int64 goes low byte first as well, unlike in BytesStream.
TEST_F(MMStreamTest, GoldenLittleEndianBytes) {
    s.WriteUInt32(258);
    s.WriteInt16(-2);
    s.WriteBool(true);
    s.WriteBool(false);
    s.WriteInt64(-2);
    s.WriteFloat(1.0f);
    EXPECT_EQ(written(), (Bytes{0x02, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0x01, 0x00, 0xFE, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x3F}));
    s.Reset();
    s.WriteDouble(1.0);
    s.WriteUInt64(0x0102030405060708ull);
    EXPECT_EQ(written(), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 8, 7, 6, 5, 4, 3, 2, 1}));
}

// Prefixes count bytes, not characters: "hé" takes 3 in UTF-8. WriteBuf adds a prefix, while
// WriteBytes with a count writes the bare bytes, so a count of 0 leaves no trace. A null array is
// stored as length 0, but a null string is refused.
TEST_F(MMStreamTest, LengthPrefixedFields) {
    s.WriteString("");
    s.WriteBytes(nullptr);
    s.WriteString("hé");
    const Bytes p{9, 8, 7};
    s.WriteBuf(p, 2);
    s.WriteBytes(p, 0);
    s.WriteBytes(p, 1);
    EXPECT_EQ(written(), (Bytes{0, 0, 0, 0, 3, 0, 'h', 0xC3, 0xA9, 2, 0, 9, 8, 9}));
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.ReadBytes(), Bytes{});
    EXPECT_EQ(s.ReadString(), "hé");
    EXPECT_EQ(s.ReadBytes(), (Bytes{9, 8}));
    EXPECT_EQ(s.ReadByte(), 9);
    EXPECT_THROW(s.WriteString(static_cast<const char*>(nullptr)), engine::ArgumentNullError);
}

TEST_F(MMStreamTest, ReadsEveryKindBack) {
    s.WriteByte(200);
    s.WriteUInt16(65535);
    s.WriteInt32(-5);
    s.WriteUInt32(4000000000u);
    s.WriteUInt64(~0ull);
    s.WriteDouble(-0.5);
    s.WriteInt16(-100);
    EXPECT_EQ(s.ReadChar(), u'\u00C8');
    EXPECT_EQ(s.ReadUInt16(), 65535);
    EXPECT_EQ(s.ReadInt32(), -5);
    EXPECT_EQ(s.ReadUInt32(), 4000000000u);
    EXPECT_EQ(s.ReadUInt64(), ~0ull);
    EXPECT_EQ(s.ReadDouble(), -0.5);
    EXPECT_FLOAT_EQ(s.Read16BitFloat(), -1.0f);
    // Equal positions show that each read consumed exactly as many bytes as its write produced.
    EXPECT_EQ(s.RPos, s.WPos);
}

TEST(MMStream, WindowAndEndOfStream) {
    Bytes buf(20, 0);
    MMStream s;
    // Starts at 6 with room for 10, so the window covers indexes 6 to 15 and Capicity is 16.
    s.Reset(buf, 6, 10);
    EXPECT_EQ(s.WPos, 6);
    EXPECT_EQ(s.Capicity, 16);
    for (int i = 0; i < 10; ++i) s.WriteByte(static_cast<std::uint8_t>(i));
    EXPECT_THROW(s.WriteByte(10), engine::EndOfStreamError);
    EXPECT_EQ(s.WPos, 16);
    EXPECT_EQ(buf[6], 0);
    EXPECT_EQ(buf[15], 9);
    EXPECT_EQ(buf[16], 0);

    // Overruns of every width fail before touching the array or a position.
    s.Reset(buf, 0, 3);
    // -1 would store 0xFF bytes, so the zero at buf[0] below proves that not even a part was
    // written.
    EXPECT_THROW(s.WriteInt32(-1), engine::EndOfStreamError);
    EXPECT_THROW(s.WriteUInt64(1), engine::EndOfStreamError);
    EXPECT_THROW(s.ReadInt32(), engine::EndOfStreamError);
    EXPECT_THROW(s.ReadDouble(), engine::EndOfStreamError);
    EXPECT_THROW(s.ReadBytes(4), engine::EndOfStreamError);
    EXPECT_EQ(s.WPos, 0);
    EXPECT_EQ(s.RPos, 0);
    EXPECT_EQ(buf[0], 0);
}

// Prefix and content are checked separately: two bytes fit in five, the four after them do not.
// The position stays behind the prefix, in reading too.
TEST(MMStream, PrefixedFieldThatDoesNotFitKeepsItsPrefix) {
    Bytes buf(5, 0);
    MMStream s(buf);
    EXPECT_THROW(s.WriteString("abcd"), engine::EndOfStreamError);
    EXPECT_EQ(s.WPos, 2);
    EXPECT_EQ(buf[0], 4);

    Bytes in{10, 0, 'a', 'b'};
    s.Reset(in, -1);
    EXPECT_THROW(s.ReadString(), engine::EndOfStreamError);
    EXPECT_EQ(s.RPos, 2);
}

// A lone number passed with the array is the window's length, with -1 for the whole array.
TEST(MMStream, EmptyWindowIsEofAndMissingArrayHasNoCapacity) {
    Bytes buf(8, 0);
    MMStream s;
    s.Reset(buf, 3, 0);
    EXPECT_TRUE(s.IsEOF());
    s.Reset(std::span<std::uint8_t>(), 5);
    EXPECT_EQ(s.Capicity, 0);
    s.Reset(buf, -1);
    EXPECT_EQ(s.Capicity, 8);
    s.Reset(buf, 4);
    EXPECT_EQ(s.Capicity, 4);
}

// The window is not checked against the array on Reset. It ends at 12 here, so index 4 passes the
// window check and fails on the four-byte array.
TEST(MMStream, CapacityBeyondTheArrayIsAnIndexError) {
    Bytes buf(4, 0);
    MMStream s;
    s.Reset(buf, 2, 10);
    s.WriteUInt16(1);
    EXPECT_THROW(s.WriteByte(1), engine::IndexError);
    EXPECT_EQ(s.WPos, 4);
    s.Reset(buf, -3, 10);
    EXPECT_THROW(s.ReadByte(), engine::IndexError);
}

TEST(MMStream, FieldOf65536BytesIsRefusedAndWritesNothing) {
    Bytes big(70000, 0);
    MMStream s(big);
    Bytes field(65536, 1);
    EXPECT_THROW(s.WriteBytes(field), engine::ArgumentError);
    EXPECT_THROW(s.WriteBuf(field, 65536), engine::ArgumentError);
    EXPECT_THROW(s.WriteString(std::string(65536, 'x')), engine::ArgumentError);
    EXPECT_EQ(s.WPos, 0);
    // Down to 65535 bytes, the largest length the 16-bit prefix can hold; with the prefix, 65537
    // are written.
    field.pop_back();
    s.WriteBytes(field);
    EXPECT_EQ(s.WPos, 65537);
    EXPECT_EQ(big[0], 0xFF);
    EXPECT_EQ(big[1], 0xFF);
}

TEST(MMStream, BadCountsAreArgumentErrors) {
    Bytes buf(8, 0);
    MMStream s(buf);
    const Bytes p{1, 2};
    EXPECT_THROW(s.WriteBuf(p, 3), engine::ArgumentOutOfRangeError);
    EXPECT_THROW(s.WriteBytes(p, -1), engine::ArgumentOutOfRangeError);
    EXPECT_THROW(s.ReadBytes(-1), engine::ArgumentOutOfRangeError);
    EXPECT_EQ(s.WPos, 0);
}

// A short or missing output array raises the same error as running out of input, and consumes
// nothing.
TEST(MMStream, ReadIntoOutputArray) {
    Bytes buf{1, 2, 3, 4};
    MMStream s(buf);
    Bytes out(2, 0);
    EXPECT_THROW(s.ReadBytes(out, 3), engine::EndOfStreamError);  // output too short
    EXPECT_EQ(s.RPos, 0);
    EXPECT_EQ(s.ReadBytes(out, 2), 2);
    EXPECT_EQ(out, (Bytes{1, 2}));
    EXPECT_THROW(s.ReadBytes(std::span<std::uint8_t>(), 1), engine::EndOfStreamError);
    EXPECT_EQ(s.RPos, 2);
}

TEST(MMStream, FixedByteArrays) {
    Bytes buf{3, 0, 7, 8, 9, 5, 0, 1, 2, 3, 4, 5};
    MMStream s(buf);
    FixedLengthArray<std::uint8_t> fixed(4, true);
    fixed.set(std::vector<std::uint8_t>{1, 1, 1, 1}, -1);
    // Returns the bytes consumed: two of prefix and three of data.
    EXPECT_EQ(s.ReadFixByteArray(fixed), 5);
    EXPECT_EQ(fixed.usedLength, 3);
    EXPECT_EQ(fixed.getArray(), (Bytes{7, 8, 9, 0}));                   // the slot given up is blanked
    EXPECT_THROW(s.ReadFixByteArray(fixed), engine::EndOfStreamError);  // 5 > capacity 4
    EXPECT_EQ(fixed.usedLength, 3);

    FixedLengthArray<std::uint8_t> locked(4, false);
    // Goes back to the first field, which would fit, so the error below comes from the refused
    // array access.
    s.Reset();
    EXPECT_THROW(s.ReadFixByteArray(locked), engine::MethodAccessError);
    EXPECT_THROW(s.ResetByFixByteArray(locked), engine::MethodAccessError);

    s.ResetByFixByteArray(fixed);
    EXPECT_EQ(s.Capicity, 3);
    EXPECT_EQ(s.ReadByte(), 7);
    // A negative used length makes the window span all four slots.
    fixed.usedLength = -1;
    s.ResetByFixByteArray(fixed);
    EXPECT_EQ(s.Capicity, 4);
    s.ResetByFixByteArray(nullptr);
    EXPECT_EQ(s.Capicity, 0);
    EXPECT_TRUE(s.IsEOF());
}

// The length of 3 fits the array, but only one byte follows. The data is checked before the array
// is touched, so its old item survives.
TEST(MMStream, FixedByteArrayWithMissingDataIsLeftAlone) {
    Bytes buf{3, 0, 7};
    MMStream s(buf);
    FixedLengthArray<std::uint8_t> fixed(4, true);
    fixed.add(1);
    EXPECT_THROW(s.ReadFixByteArray(fixed), engine::EndOfStreamError);
    EXPECT_EQ(fixed.usedLength, 1);
    EXPECT_EQ(fixed[0], 1);
}

}  // namespace
