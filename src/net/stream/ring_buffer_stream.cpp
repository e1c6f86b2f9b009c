/*
 * Queues bytes in a circular array, using two counters that grow with each transfer and are masked
 * down to array positions. Their difference is the number of unread bytes, which tells a full ring
 * from an empty one even though both positions then coincide. The overloads fill in missing
 * arguments or reject null and end in the three-argument Write or Read; Write copies the simple
 * case itself and leaves the others to WriteAny. The storage appears on first use, and Flush
 * returns both counters to zero.
 */
#include "net/stream/ring_buffer_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/errors.h"

namespace Morvek {

namespace {

// The largest power of two an int can hold, so Capacity() can cast without loss.
constexpr std::int64_t kMaxCapacity = std::int64_t{1} << 30;

std::int64_t roundCapacity(int request) {
    if (request > kMaxCapacity) throw engine::ArgumentOutOfRangeError("capacity");
    // Starting at 2 covers zero and negative requests. A request of 1000 gives 1024, and 1024
    // stays 1024. The power of two is what lets mask_ replace a division.
    std::int64_t c = 2;
    while (c < request) c <<= 1;
    return c;
}

// Repeats the tests of checkArgs to choose the message; the last throw is reached when both values
// are non-negative but the range runs past the array.
[[noreturn, gnu::noinline, gnu::cold]] void badArgs(int offset, int count) {
    if (offset < 0) throw engine::ArgumentOutOfRangeError("Param [offset] can not less than zero");
    if (count < 0) throw engine::ArgumentOutOfRangeError("Param [count] can not less than zero");
    throw engine::ArgumentOutOfRangeError("Param [count] invalid off length");
}

// Every write and read checks: the test stays inline, the throws out of the way.
inline void checkArgs(size_t length, int offset, int count) {
    // Compares with length minus offset in 64 bits, as offset + count could overflow an int.
    // Length 10 with offset 8 leaves 2, so a count of 3 is refused.
    if (offset < 0 || count < 0 || static_cast<std::int64_t>(count) > static_cast<std::int64_t>(length) - offset)
        [[unlikely]]
        badArgs(offset, count);
}

[[noreturn]] void nullBuffer() { throw engine::ArgumentError("Param [buffer] cannot be null"); }

// The rest of the array from offset; a bad offset is left for the full form to report.
int rest(size_t length, int offset) {
    // Length 10 gives 6 for offset 4, and -1 for offset 12, which checkArgs then rejects as a
    // negative count. The upper limit fits an int and loses nothing, since no ring holds more.
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(length) - offset, -1, 1 << 30));
}

}  // namespace

RingBufferStream::RingBufferStream(int capacity, bool exposable)
    : capacity_(roundCapacity(capacity)), exposable_(exposable), mask_(capacity_ - 1) {}

// The array is made when it is first needed: a connector's queue waits for its first send.
engine::Bytes& RingBufferStream::array() {
    if (buffer_.empty()) buffer_.resize(static_cast<size_t>(capacity_));
    return buffer_;
}

engine::Bytes& RingBufferStream::GetBuffer() {
    if (!exposable_) throw engine::UnauthorizedAccessError("Unable to access original array");
    return array();
}

// Takes what the inline Write passes on: the first write, one that wraps, one that only partly
// fits, a zero count or bad arguments.
int RingBufferStream::WriteAny(std::span<const std::uint8_t> buffer, int offset, int count) {
    checkArgs(buffer.size(), offset, count);
    std::int64_t n = std::min<std::int64_t>(count, GetCanWriteSize());
    // Returning here also keeps an empty write from creating the array.
    if (n == 0) return 0;
    std::int64_t start = write_ & mask_;
    const std::uint8_t* src = buffer.data() + offset;
    // With capacity 8, write_ 14, read_ 10 and count 3, start is 6: two bytes go to slots 6 and 7,
    // and the third to slot 0.
    std::int64_t first = std::min(n, capacity_ - start);
    std::uint8_t* ring = array().data();
    std::memcpy(ring + start, src, static_cast<size_t>(first));
    if (first < n) std::memcpy(ring, src + first, static_cast<size_t>(n - first));
    write_ += n;
    return static_cast<int>(n);
}

int RingBufferStream::Read(std::span<std::uint8_t> buffer, int offset, int count) {
    checkArgs(buffer.size(), offset, count);
    std::int64_t n = std::min<std::int64_t>(count, GetCanReadSize());
    if (n == 0) return 0;
    std::int64_t start = read_ & mask_;
    std::uint8_t* dst = buffer.data() + offset;
    std::int64_t first = std::min(n, capacity_ - start);
    const std::uint8_t* ring = array().data();
    std::memcpy(dst, ring + start, static_cast<size_t>(first));
    if (first < n) std::memcpy(dst + first, ring, static_cast<size_t>(n - first));
    // The bytes stay in the array, but their slots now count as free for writing.
    read_ += n;
    return static_cast<int>(n);
}

int RingBufferStream::Write(std::span<const std::uint8_t> buffer, int offset) {
    return Write(buffer, offset, rest(buffer.size(), offset));
}
int RingBufferStream::Write(const engine::Bytes* buffer, int offset, int count) {
    if (!buffer) nullBuffer();
    return Write(std::span<const std::uint8_t>(*buffer), offset, count);
}
int RingBufferStream::Write(const engine::Bytes* buffer) {
    if (!buffer) nullBuffer();
    return Write(std::span<const std::uint8_t>(*buffer));
}
int RingBufferStream::Write(const engine::Bytes* buffer, int offset) {
    if (!buffer) nullBuffer();
    return Write(std::span<const std::uint8_t>(*buffer), offset);
}

int RingBufferStream::Read(std::span<std::uint8_t> buffer, int offset) {
    return Read(buffer, offset, rest(buffer.size(), offset));
}
int RingBufferStream::Read(engine::Bytes* buffer, int offset, int count) {
    if (!buffer) nullBuffer();
    return Read(std::span<std::uint8_t>(*buffer), offset, count);
}
int RingBufferStream::Read(engine::Bytes* buffer) {
    if (!buffer) nullBuffer();
    return Read(std::span<std::uint8_t>(*buffer));
}
int RingBufferStream::Read(engine::Bytes* buffer, int offset) {
    if (!buffer) nullBuffer();
    return Read(std::span<std::uint8_t>(*buffer), offset);
}

std::optional<engine::Bytes> RingBufferStream::Read() {
    if (!CanRead()) return std::nullopt;
    // Sized from the unread count, so the single Read below empties the ring; the caller's lock
    // must span both steps.
    engine::Bytes out(static_cast<size_t>(GetCanReadSize()));
    Read(std::span<std::uint8_t>(out));
    return out;
}

void RingBufferStream::Flush() {
    write_ = read_ = 0;
    // Zeroes the array but keeps it allocated; if it was never made, there is nothing to fill.
    std::fill(buffer_.begin(), buffer_.end(), 0);
}

}  // namespace Morvek
