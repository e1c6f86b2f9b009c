/*
 * Checks a byte queue kept in a fixed ring through its public calls. Capacity is rounded up to a
 * power of two, and Write and Read move as many bytes as fit or are waiting and return that count,
 * so a full or empty ring is not an error. Where data has to cross the end of the array, a write
 * and a read first move both positions. Exceptions are kept for bad arguments and for asking for
 * an array that was not exposed.
 */
#include "net/stream/ring_buffer_stream.h"

#include <functional>
#include <numeric>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace {

using engine::Bytes;
using Morvek::RingBufferStream;

// Values wrap after 255, so iota(1000) repeats every 256 bytes, while iota(200, 50) ends at 249
// without wrapping.
Bytes iota(size_t n, std::uint8_t from = 0) {
    Bytes b(n);
    std::iota(b.begin(), b.end(), from);
    return b;
}

TEST(RingBufferStream, CapacityRounding) {
    const std::pair<int, int> cases[] = {{-4, 2}, {0, 2},       {1, 2},         {2, 2},
                                         {3, 4},  {1000, 1024}, {65536, 65536}, {65537, 131072}};
    for (auto [req, cap] : cases) EXPECT_EQ(RingBufferStream(req, false).Capacity(), cap) << req;
    // The next power of two above 1 << 30 does not fit a 32-bit int, so the request is refused
    // instead of rounded.
    EXPECT_THROW(RingBufferStream((1 << 30) + 1, false), engine::ArgumentOutOfRangeError);
}

TEST(RingBufferStream, PartialWritesAndReads) {
    RingBufferStream r(1024, false);
    Bytes big(1500, 1);
    EXPECT_EQ(r.Write(big), 1024);
    EXPECT_FALSE(r.CanWrite());
    EXPECT_EQ(r.Write(big), 0);
    Bytes out(100);
    EXPECT_EQ(r.Read(out), 100);
    // 1024 - 100 = 924 bytes are still unread, which leaves room for exactly 100.
    EXPECT_TRUE(r.CanWrite(100));
    EXPECT_FALSE(r.CanWrite(101));
    EXPECT_EQ(r.Write(big), 100);

    RingBufferStream empty(16, false);
    EXPECT_EQ(empty.Read(out), 0);
    EXPECT_FALSE(empty.Read().has_value());
    EXPECT_FALSE(empty.CanRead());
}

TEST(RingBufferStream, WritesAndReadsAcrossTheWrap) {
    RingBufferStream r(1024, true);
    Bytes fill = iota(1000);
    ASSERT_EQ(r.Write(fill), 1000);
    Bytes sink(900);
    ASSERT_EQ(r.Read(sink), 900);

    Bytes data = iota(200, 50);
    // Writing starts at index 1000: 24 bytes (50 to 73) fill the array to its end and the other
    // 176 (74 to 249) go to indices 0 to 175.
    EXPECT_EQ(r.Write(data), 200);
    const Bytes& raw = r.GetBuffer();
    EXPECT_EQ(raw[1000], 50);
    EXPECT_EQ(raw[1023], 73);
    EXPECT_EQ(raw[0], 74);
    EXPECT_EQ(raw[175], static_cast<std::uint8_t>(50 + 199));
    EXPECT_EQ(r.GetCanReadSize(), 300);

    Bytes out(300);
    EXPECT_EQ(r.Read(out), 300);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 100), Bytes(fill.begin() + 900, fill.end()));
    EXPECT_EQ(Bytes(out.begin() + 100, out.end()), data);
}

TEST(RingBufferStream, WholeRingFromANonZeroIndex) {
    RingBufferStream r(1024, false);
    Bytes hundred(100, 9);
    // Moves both positions to 100, so the full block is split into 924 and 100 bytes.
    r.Write(hundred);
    r.Read(hundred);
    Bytes block = iota(1024, 3);
    EXPECT_EQ(r.Write(block), 1024);
    auto back = r.Read();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, block);
}

TEST(RingBufferStream, OffsetsAndShortForms) {
    RingBufferStream r(8, false);
    Bytes src = iota(6, 1);
    EXPECT_EQ(r.Write(src, 4), 2);  // the rest of the array from 4
    EXPECT_EQ(r.Write(src, 1, 2), 2);
    Bytes out(6, 0);
    // Without a count the read takes the room behind the offset, 6 - 2 = 4 bytes, and leaves the
    // first two alone.
    EXPECT_EQ(r.Read(out, 2), 4);
    EXPECT_EQ(out, (Bytes{0, 0, 5, 6, 2, 3}));
}

TEST(RingBufferStream, FlushAndExposure) {
    RingBufferStream r(16, false);
    Bytes ten(10, 1);
    r.Write(ten);
    r.Flush();
    EXPECT_FALSE(r.CanRead());
    EXPECT_EQ(r.GetCanWriteSize(), 16);
    try {
        r.GetBuffer();
        FAIL();
    } catch (const engine::UnauthorizedAccessError& e) {
        EXPECT_STREQ(e.what(), "Unable to access original array");
    }
    RingBufferStream open(16, true);
    // The ones written here make the zeros after Dispose meaningful.
    open.Write(ten);
    open.Dispose();
    EXPECT_EQ(open.GetBuffer(), Bytes(16, 0));
}

TEST(RingBufferStream, ArgumentErrorsInTheirOrder) {
    RingBufferStream r(16, false);
    Bytes four(4);
    auto text = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const engine::ArgumentOutOfRangeError& e) {
            return std::string("range: ") + e.what();
        } catch (const engine::ArgumentError& e) {
            return std::string("arg: ") + e.what();
        }
        return "none";
    };
    // Typed null pointers select the pointer overloads.
    const engine::Bytes* none = nullptr;
    engine::Bytes* noneOut = nullptr;
    struct Case {
        const char* name;
        std::function<void()> write, read;
        std::string expected;
    } cases[] = {
        {"null first", [&] { r.Write(none, -1, -1); }, [&] { r.Read(noneOut, -1, -1); },
         "arg: Param [buffer] cannot be null"},
        {"null short", [&] { r.Write(none); }, [&] { r.Read(noneOut, 2); }, "arg: Param [buffer] cannot be null"},
        {"offset before count", [&] { r.Write(four, -1, -1); }, [&] { r.Read(four, -1, -1); },
         "range: Param [offset] can not less than zero"},
        {"count", [&] { r.Write(four, 0, -1); }, [&] { r.Read(four, 0, -1); },
         "range: Param [count] can not less than zero"},
        {"count past the end", [&] { r.Write(four, 2, 3); }, [&] { r.Read(four, 2, 3); },
         "range: Param [count] invalid off length"},
        {"offset past the end", [&] { r.Write(four, 5); }, [&] { r.Read(four, 5); },
         "range: Param [count] can not less than zero"},
    };
    // In the last case the short form derives the count as 4 - 5 = -1, so the message names count,
    // not offset.
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.write), c.expected) << c.name;
        EXPECT_EQ(text(c.read), c.expected) << c.name;
    }
    EXPECT_FALSE(r.CanRead());
}

}  // namespace
