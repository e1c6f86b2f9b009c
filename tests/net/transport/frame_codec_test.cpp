/*
 * Checks the frame codec from the six header bytes up to whole compressed and scrambled frames. On
 * the way in, Input measures a frame and reduces its length field to the body length, then Receive
 * unscrambles and decompresses the body in place; on the way out, Send compresses larger bodies
 * and writes the wire length. These three report errors through an exception_ptr, while Header and
 * XorEncrypt throw. The helpers play the other side: packedFrame builds what Send takes and
 * serverScramble undoes what Receive will do.
 */
#include <bit>
#include <random>

#include <gtest/gtest.h>
#include <snappy.h>

#include "net/transport/belun_fragment.h"
#include "net/transport/header.h"
#include "net/transport/scramble_keys.h"
#include "net/transport/xor_encrypt.h"
#include "support/net_test_util.h"

using Morvek::BelunFragment;
using Morvek::ByteSegment;
using Morvek::Header;
using Bytes = std::vector<std::uint8_t>;
using nettest::is;
using nettest::what;

namespace {

// A frame as the packer leaves it in a 65,536-byte buffer: header with the body length, flags 0.
Bytes packedFrame(int msgId, int bodyLength, Bytes& buffer) {
    // The full-size buffer matters because Send compresses in place and needs room behind the
    // frame. The fixed seed makes each run use the same bytes.
    buffer.assign(Header::MaxPacketSize, 0);
    std::mt19937 rng(7);
    for (int i = 0; i < bodyLength; ++i) buffer[6 + i] = static_cast<std::uint8_t>(rng() % 4);  // compressible
    Header h;
    h.MsgId = msgId;
    h.BodyLength = bodyLength;
    h.Fill(ByteSegment(buffer));
    // A copy of the body, since Send may overwrite the one in the buffer.
    return Bytes(buffer.begin() + 6, buffer.begin() + 6 + bodyLength);
}

// What the server does: scramble with the inbound table (the inverse of Decrypt).
void serverScramble(Bytes& b, std::size_t from) {
    // Rotates left and then applies the XOR, because Decrypt applies the XOR first and then
    // rotates right. The index counts from the start of the body, not of the frame.
    const auto& key = Morvek::scramble_keys::decrypt;
    for (std::size_t i = 0; from + i < b.size(); ++i)
        b[from + i] = static_cast<std::uint8_t>(std::rotl(b[from + i], static_cast<int>(i % 7 + 1)) ^ key[i % 8]);
}

Bytes wireHeader(int length, int flags, int id) {
    return {static_cast<std::uint8_t>(length),       static_cast<std::uint8_t>(length >> 8),
            static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(flags),
            static_cast<std::uint8_t>(id),           static_cast<std::uint8_t>(id >> 8)};
}

}  // namespace

TEST(Header, ParsesAndFillsTheSixBytes) {
    Bytes b{0x0A, 0x00, 0x01, 0xFF, 0x2A, 0x01, 9, 9};
    Header h{ByteSegment(b)};
    // Low byte first: 0A 00 01 is 0x1000A. Flag bit 0 means compressed and bit 1 scrambled.
    EXPECT_EQ(h.BodyLength, 0x1000A);
    EXPECT_TRUE(h.Compress);
    EXPECT_TRUE(h.Encrypt);  // bits 2-7 ignored
    EXPECT_EQ(h.MsgId, 0x12A);
    EXPECT_EQ(h.Body.Offset, 6);
    EXPECT_EQ(h.Body.Count, 2);

    h.BodyLength = 0x1234567;  // only the low 24 bits
    h.MsgId = 0x10004;         // only the low 16 bits
    h.Compress = false;
    h.Fill(ByteSegment(b));
    // The flags byte becomes 2: Compress was cleared, Encrypt is still set from parsing, and the
    // ignored bits are written as zero.
    EXPECT_EQ(b, (Bytes{0x67, 0x45, 0x23, 0x02, 0x04, 0x00, 9, 9}));
}

TEST(Header, RefusesTooShortSegments) {
    Bytes b(5);
    EXPECT_THROW(Header{ByteSegment(b)}, engine::ArgumentError);
    Bytes eight(8);
    // Fill goes by the room in the array behind the offset, not by the segment's count of 0: 8 - 3
    // = 5 bytes are too few, 8 - 2 = 6 are enough.
    EXPECT_THROW(Header().Fill(ByteSegment(eight, 3, 0)), engine::ArgumentError);
    EXPECT_NO_THROW(Header().Fill(ByteSegment(eight, 2, 0)));
}

TEST(BelunFragment, InputMeasuresTheFrameAndRewritesItsLength) {
    BelunFragment f;
    std::exception_ptr ex;
    Bytes five{10, 0, 0, 0, 42};
    // Zero without an error means that the header is incomplete and more bytes are needed.
    EXPECT_EQ(f.Input(ByteSegment(five), ex), 0);
    EXPECT_FALSE(ex);

    Bytes b = wireHeader(10, 0, 42);
    // The length of 10 covers the id and 8 body bytes. With the three length bytes and the flags
    // that makes 14, and the field is rewritten to 8.
    EXPECT_EQ(f.Input(ByteSegment(b), ex), 14);
    EXPECT_FALSE(ex);
    EXPECT_EQ(Header{ByteSegment(b)}.BodyLength, 8);

    Bytes max = wireHeader(65536, 0, 1);
    EXPECT_EQ(f.Input(ByteSegment(max), ex), 65540);
    EXPECT_FALSE(ex);
}

// Above 65,536, and below 2 (a length that cannot hold the message id: the channel would cut a
// frame shorter than a header, drop it and stay misframed), the connection must be dropped.
TEST(BelunFragment, InputRefusesLengthsThatBreakTheFraming) {
    BelunFragment f;
    for (int length : {65537, 0xFFFFFF, 0, 1}) {
        SCOPED_TRACE(length);
        std::exception_ptr ex;
        Bytes b = wireHeader(length, 0, 1);
        f.Input(ByteSegment(b), ex);
        EXPECT_EQ(what(ex), "Communication protocol is destroyed");
    }
    std::exception_ptr ex;
    // The smallest valid length: the id and no body.
    Bytes two = wireHeader(2, 0, 4);
    EXPECT_EQ(f.Input(ByteSegment(two), ex), 6);
    EXPECT_FALSE(ex);
}

TEST(BelunFragment, HeartbeatGoesOutAsItsSixBytes) {
    BelunFragment f;
    Bytes buffer;
    packedFrame(4, 0, buffer);
    std::exception_ptr ex;
    ByteSegment out = f.Send(ByteSegment(buffer, 0, 6), ex);
    ASSERT_FALSE(ex);
    EXPECT_EQ(Bytes(out.data(), out.data() + out.Count), (Bytes{0x02, 0x00, 0x00, 0x00, 0x04, 0x00}));
}

TEST(BelunFragment, SendCompressesAbove106Bytes) {
    BelunFragment f;
    Bytes buffer;
    // The limit counts the header: 6 + 100 = 106 is still sent as it is, with 100 + 2 in the
    // length field.
    Bytes body = packedFrame(7, 100, buffer);  // 106 bytes: uncompressed
    std::exception_ptr ex;
    ByteSegment out = f.Send(ByteSegment(buffer, 0, 106), ex);
    ASSERT_FALSE(ex);
    EXPECT_EQ(out.Count, 106);
    EXPECT_EQ(Bytes(out.data(), out.data() + 6), wireHeader(102, 0, 7));
    EXPECT_EQ(Bytes(out.data() + 6, out.data() + 106), body);

    body = packedFrame(7, 101, buffer);  // 107 bytes: compressed
    out = f.Send(ByteSegment(buffer, 0, 107), ex);
    ASSERT_FALSE(ex);
    Header h{out};
    EXPECT_TRUE(h.Compress);
    EXPECT_FALSE(h.Encrypt);
    // The wire length describes the compressed body plus the two id bytes, not the original size.
    EXPECT_EQ(h.BodyLength, out.Count - 6 + 2);
    std::string plain;
    ASSERT_TRUE(snappy::Uncompress(reinterpret_cast<const char*>(out.data() + 6), out.Count - 6, &plain));
    EXPECT_EQ(Bytes(plain.begin(), plain.end()), body);
}

TEST(BelunFragment, SendRefusesBodiesWithoutRoomForTheWorstCase) {
    BelunFragment f;
    Bytes buffer;
    // Snappy's worst case for n bytes is 32 + n + n / 6. For 56,141 that is 65,529, and with the
    // header 65,535, which fits in 65,536. For 56,142 it is 65,531, and the total of 65,537 is
    // refused, however well the body would compress.
    packedFrame(9, 56141, buffer);
    std::exception_ptr ex;
    ByteSegment out = f.Send(ByteSegment(buffer, 0, 6 + 56141), ex);
    EXPECT_FALSE(ex);
    EXPECT_TRUE(Header{out}.Compress);

    packedFrame(9, 56142, buffer);
    Bytes before = buffer;
    out = f.Send(ByteSegment(buffer, 0, 6 + 56142), ex);
    EXPECT_EQ(what(ex), "Can not write in buffer");
    EXPECT_EQ(out.Count, 6 + 56142);
    EXPECT_EQ(buffer, before);  // header not rewritten
}

TEST(BelunFragment, SendReportsErrorsInsteadOfThrowing) {
    BelunFragment f;
    // Shorter than a header.
    Bytes small(4);
    std::exception_ptr ex;
    EXPECT_NO_THROW(f.Send(ByteSegment(small), ex));
    EXPECT_TRUE(is<engine::ArgumentError>(ex));
}

TEST(BelunFragment, ReceiveUnscramblesThenDecompresses) {
    BelunFragment f;
    Bytes body(3000);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i % 13);
    std::string packed;
    snappy::Compress(reinterpret_cast<const char*>(body.data()), body.size(), &packed);

    Bytes buffer(Header::MaxPacketSize);
    // Flags 3 set both bits. The length is the packed size without the two id bytes, because Input
    // has already taken them off.
    Bytes frame = wireHeader(static_cast<int>(packed.size()), 3, 42);  // as Input left it
    frame.insert(frame.end(), packed.begin(), packed.end());
    // Compression came first and scrambling second, so Receive has to undo them in reverse. The
    // header stays in clear.
    serverScramble(frame, 6);
    std::copy(frame.begin(), frame.end(), buffer.begin());

    std::exception_ptr ex;
    ByteSegment out = f.Receive(ByteSegment(buffer, 0, static_cast<int>(frame.size())), ex);
    ASSERT_FALSE(ex) << what(ex);
    EXPECT_EQ(out.Offset, 0);
    EXPECT_EQ(out.Count, 6 + 3000);
    EXPECT_EQ(Bytes(out.data() + 6, out.data() + out.Count), body);
    Header h{out};  // header bytes are left as they were
    EXPECT_TRUE(h.Compress);
    // The field still holds the compressed size, so the decoded length has to be taken from
    // out.Count.
    EXPECT_EQ(h.BodyLength, static_cast<int>(packed.size()));
}

TEST(BelunFragment, ReceiveWithOnlyTheScrambledFlagKeepsTheLength) {
    BelunFragment f;
    Bytes plain{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    Bytes frame = wireHeader(11, 2, 71);
    frame.insert(frame.end(), plain.begin(), plain.end());
    serverScramble(frame, 6);
    std::exception_ptr ex;
    ByteSegment out = f.Receive(ByteSegment(frame), ex);
    ASSERT_FALSE(ex);
    EXPECT_EQ(out.Count, 17);
    EXPECT_EQ(Bytes(frame.begin() + 6, frame.end()), plain);

    // With no flags set the body passes through unchanged.
    Bytes clear = wireHeader(2, 0, 5);
    clear.push_back(0xAB);
    clear.push_back(0xCD);
    out = f.Receive(ByteSegment(clear), ex);
    EXPECT_FALSE(ex);
    EXPECT_EQ(out.Count, 8);
    EXPECT_EQ(clear[6], 0xAB);
}

TEST(BelunFragment, ReceiveReportsBadFrames) {
    BelunFragment f;
    std::exception_ptr ex;
    Bytes four = {0, 0, 0, 0};  // what Input measures for a length field of 0
    f.Receive(ByteSegment(four), ex);
    EXPECT_TRUE(is<engine::ArgumentError>(ex));

    // A block that states more than 65,536 uncompressed bytes.
    Bytes big = wireHeader(0, 1, 1);
    // Seven bits per byte, lowest first: 1 + 0 * 128 + 4 * 16,384 = 65,537. The size is refused
    // before anything is written to the frame.
    for (std::uint8_t b : {0x81, 0x80, 0x04}) big.push_back(b);  // varint 65,537
    Bytes before = big;
    ByteSegment out = f.Receive(ByteSegment(big), ex);
    EXPECT_EQ(what(ex), "message uncompress error.");
    EXPECT_EQ(out.Count, static_cast<int>(big.size()));
    EXPECT_EQ(big, before);

    Bytes corrupt = wireHeader(0, 1, 1);
    // States 16 bytes, but the tag behind it is a copy whose four-byte offset breaks off after
    // two.
    for (std::uint8_t b : {0x10, 0xFF, 0xFF, 0xFF}) corrupt.push_back(b);
    f.Receive(ByteSegment(corrupt), ex);
    EXPECT_TRUE(ex);

    // 65,531 decompressed bytes do not fit behind the header of a 65,536-byte buffer.
    Bytes plain(65531, 0);
    std::string packed;
    snappy::Compress(reinterpret_cast<const char*>(plain.data()), plain.size(), &packed);
    Bytes buffer(Header::MaxPacketSize);
    Bytes frame = wireHeader(static_cast<int>(packed.size()), 1, 1);
    frame.insert(frame.end(), packed.begin(), packed.end());
    std::copy(frame.begin(), frame.end(), buffer.begin());
    f.Receive(ByteSegment(buffer, 0, static_cast<int>(frame.size())), ex);
    EXPECT_TRUE(is<engine::ArgumentError>(ex));
}

TEST(XorEncrypt, KeyIndexWrapsEveryEightBytesAndRotationEverySeven) {
    const auto& key = Morvek::scramble_keys::decrypt;
    Bytes b(20, 0);
    // Count 18 from offset 1 leaves the first and last byte outside, to show that nothing beyond
    // the range is touched.
    Morvek::XorEncrypt::Decrypt(b, 18, 1);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[19], 0);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        // Starting from zeros the XOR leaves the key byte itself, which is then rotated. Key and
        // rotation wrap separately: at i = 8 the key is back at index 0 while the rotation is 2.
        EXPECT_EQ(b[1 + i], std::rotr(key[i % 8], i % 7 + 1));
    }
    Bytes untouched{1, 2};
    Morvek::XorEncrypt::Decrypt(untouched, 0, 0);
    // A count of zero or less is a no-op, whereas 3 bytes from an array of 2 throw.
    Morvek::XorEncrypt::Decrypt(untouched, -3, 0);
    EXPECT_EQ(untouched, (Bytes{1, 2}));
    EXPECT_THROW(Morvek::XorEncrypt::Decrypt(untouched, 3, 0), engine::ArgumentError);
}

TEST(XorEncrypt, EncryptInvertsDecryptWithEqualTables) {
    // Encrypt and Decrypt each have their own table, so the round trip gives back the input just
    // when the two are equal.
    if (Morvek::scramble_keys::encrypt != Morvek::scramble_keys::decrypt) GTEST_SKIP() << "tables differ in this build";
    Bytes b(50);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37);
    Bytes original = b;
    Morvek::XorEncrypt::Encrypt(b, 50, 0);
    EXPECT_NE(b, original);
    Morvek::XorEncrypt::Decrypt(b, 50, 0);
    EXPECT_EQ(b, original);
}
