/*
 * Implements a growable byte buffer in which one cursor, Pos, serves both writing and reading,
 * while Used marks how far the content reaches. The typed writers go through wspan, which grows
 * the array, hands out the target bytes and moves Pos and Used; the readers go through rspan,
 * which checks the array's bound and moves Pos alone. After writing, Pos stands behind the written
 * bytes, so it has to be set back before they can be read. Growth replaces Buf, so a pointer into
 * it must not be kept across a later write.
 */
#include "net/stream/bytes_stream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "net/stream/little_endian.h"
#include "platform/runtime/errors.h"

namespace Morvek {

namespace {

// Adds in 64 bits and narrows the sum, so an overflow wraps instead of being undefined signed
// arithmetic: 2147483647 + 1 gives -2147483648.
int wrapAdd(int a, int b) { return static_cast<int>(std::int64_t{a} + b); }

[[noreturn]] void outOfArray() { throw engine::IndexError("Index was outside the bounds of the array."); }

void checkCount(int n, const char* name) {
    if (n < 0) throw engine::ArgumentOutOfRangeError(name);
}

// float to int32 as the phone's processors do it: truncation, saturation, NaN to 0.
std::int32_t saturatingInt(float x) {
    if (std::isnan(x)) return 0;
    // 2147483648.0f is 2^31, which a float holds exactly, unlike the largest int32. Both bounds
    // are tested before the cast because converting an out-of-range float to an integer is
    // undefined.
    if (x >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (x < -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

}  // namespace

void BytesStream::RestBytes(int size) {
    checkCount(size, "size");
    Buf.assign(static_cast<size_t>(size), 0);
    Pos = Used = 0;
    Capacity = size;
}

void BytesStream::RestBytes(engine::Bytes bytes) {
    Buf = std::move(bytes);
    Pos = 0;
    Used = Capacity = static_cast<int>(Buf.size());
}

void BytesStream::Reset(engine::Bytes data) {
    Buf = std::move(data);
    Pos = Used = 0;
    Capacity = static_cast<int>(Buf.size());
}

void BytesStream::MovePos(int pos) { Pos = wrapAdd(Pos, pos); }

// Unlike MovePos, this raises Used when Pos passes it. A negative size moves Pos back and leaves
// Used at its high mark. The array is not grown here.
void BytesStream::Move(int size) {
    Pos = wrapAdd(Pos, size);
    if (Used < Pos) Used = Pos;
}

engine::Bytes BytesStream::GetUsedBytes() const {
    // Move and the public fields can put Used beyond the array, so it is checked before the copy.
    if (Used < 0 || static_cast<size_t>(Used) > Buf.size()) outOfArray();
    return engine::Bytes(Buf.begin(), Buf.begin() + Used);
}

// A new array of `capacity` bytes holding the first `keep` bytes of the old one.
void BytesStream::install(size_t capacity, size_t keep) {
    if (capacity > static_cast<size_t>(std::numeric_limits<int>::max())) throw engine::ArgumentOutOfRangeError("size");
    engine::Bytes next(capacity, 0);
    // Clamped to both arrays, so neither the read nor the write of the copy leaves its bounds; the
    // bytes behind keep stay zero.
    keep = std::min({keep, Buf.size(), capacity});
    std::copy_n(Buf.begin(), keep, next.begin());
    Buf = std::move(next);
    Capacity = static_cast<int>(capacity);
}

// Makes room for size bytes counted from Pos, not from Used. The shortfall is rounded up to a
// multiple of packSize: with Capacity 64, Pos 60 and size 10, 6 bytes are missing, so 64 are added
// and Capacity becomes 128.
void BytesStream::Grow(int size) {
    checkCount(size, "size");
    std::int64_t room = std::int64_t{Capacity} - Pos;
    if (room >= size) return;
    std::int64_t s = size - room;
    s = (s + packSize - 1) / packSize * packSize;
    std::int64_t next = std::int64_t{Capacity} + s;
    if (next < 0) throw engine::ArgumentOutOfRangeError("size");
    install(static_cast<size_t>(next), static_cast<size_t>(std::max(Used, 0)));
}

// Copies the used bytes of recvBuf behind this stream's own Used and leaves Pos alone, so reading
// can go on from where it stood into the appended data.
void BytesStream::Append(const BytesStream& recvBuf) {
    int n = recvBuf.Used;
    if (n < 0 || static_cast<size_t>(n) > recvBuf.Buf.size()) outOfArray();
    engine::Bytes self;
    const std::uint8_t* src = recvBuf.Buf.data();
    if (&recvBuf == this) {  // growing replaces the array being read
        self.assign(Buf.begin(), Buf.begin() + n);
        src = self.data();
    }
    Grow(n);
    std::int64_t used = std::max(Used, 0);
    // Grow measured from Pos, but the copy lands at Used. With Capacity 64, Pos 0, Used 60 and n
    // 10, Grow sees enough room although only 4 bytes are free behind Used, so the array is
    // enlarged to exactly 70.
    if (std::int64_t{Capacity} - used < n) install(static_cast<size_t>(used + n), static_cast<size_t>(used));
    if (used + n > static_cast<std::int64_t>(Buf.size())) outOfArray();
    if (n > 0) std::memcpy(Buf.data() + used, src, static_cast<size_t>(n));
    Used = static_cast<int>(used + n);
}

std::uint8_t* BytesStream::wspan(int n) {
    // Grow comes first because it may replace Buf; the pointer is taken only afterwards. It also
    // rejects a negative n.
    Grow(n);
    if (Pos < 0 || std::int64_t{Pos} + n > static_cast<std::int64_t>(Buf.size())) outOfArray();
    std::uint8_t* p = Buf.data() + Pos;
    Move(n);
    return p;
}

const std::uint8_t* BytesStream::rspan(int n) {
    checkCount(n, "count");
    // The sum is taken in 64 bits so that a large count cannot overflow past the check. On failure
    // Pos keeps its value.
    if (Pos < 0 || std::int64_t{Pos} + n > static_cast<std::int64_t>(Buf.size())) outOfArray();
    const std::uint8_t* p = Buf.data() + Pos;
    Pos += n;
    return p;
}

void BytesStream::writeLE(std::uint64_t v, int n) { storeLittleEndian(wspan(n), v, n); }

std::uint64_t BytesStream::readLE(int n) { return loadLittleEndian(rspan(n), n); }

void BytesStream::WriteBool(bool v) { writeLE(v ? 1 : 0, 1); }
void BytesStream::WriteByte(std::uint8_t v) { writeLE(v, 1); }
void BytesStream::WriteInt16(std::int16_t v) { writeLE(static_cast<std::uint16_t>(v), 2); }
void BytesStream::WriteUInt16(std::uint16_t v) { writeLE(v, 2); }
void BytesStream::WriteInt32(std::int32_t v) { writeLE(static_cast<std::uint32_t>(v), 4); }
void BytesStream::WriteUInt32(std::uint32_t v) { writeLE(v, 4); }
void BytesStream::WriteUInt64(std::uint64_t v) { writeLE(v, 8); }
void BytesStream::WriteFloat(float v) { writeLE(std::bit_cast<std::uint32_t>(v), 4); }
void BytesStream::WriteDouble(double v) { writeLE(std::bit_cast<std::uint64_t>(v), 8); }

// Stores the highest byte first: the shift runs from 56 down to 0, so the value 1 becomes seven
// zero bytes followed by 01.
void BytesStream::WriteInt64(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    std::uint8_t* p = wspan(8);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * (7 - i)));
}

// 1.239 is stored as 123 and reads back as 1.23. Only about -327.68 to 327.67 survives the trip:
// 400 becomes 40000, is stored as -25536 and reads back as -255.36.
void BytesStream::Write16BitFloat(float v) {
    std::int32_t i = saturatingInt(v * 100.0f);
    WriteInt16(static_cast<std::int16_t>(i));
}

void BytesStream::WriteBytes(std::span<const std::uint8_t> p) {
    if (p.size() > 0xFFFF) throw engine::ArgumentError("A length-prefixed field must be shorter than 65536 bytes");
    WriteUInt16(static_cast<std::uint16_t>(p.size()));
    WriteBytes(p, static_cast<int>(p.size()));
}

void BytesStream::WriteBytes(std::nullptr_t) {
    throw engine::ArgumentNullError("Object reference not set to an instance of an object.");
}

void BytesStream::WriteBytes(std::span<const std::uint8_t> p, int len) {
    if (len < 0 || static_cast<size_t>(len) > p.size()) throw engine::ArgumentOutOfRangeError("len");
    // Returning here keeps the possibly null data pointer of an empty span away from memcpy.
    if (len == 0) return;
    std::memcpy(wspan(len), p.data(), static_cast<size_t>(len));
}

void BytesStream::WriteString(std::string_view s) {
    WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

void BytesStream::WriteString(const char* s) {
    if (s == nullptr) throw engine::ArgumentNullError("Object reference not set to an instance of an object.");
    WriteString(std::string_view(s));
}

bool BytesStream::ReadBoolean() { return readLE(1) != 0; }
std::uint8_t BytesStream::ReadByte() { return static_cast<std::uint8_t>(readLE(1)); }
char16_t BytesStream::ReadChar() { return static_cast<char16_t>(readLE(1)); }
std::int16_t BytesStream::ReadInt16() { return static_cast<std::int16_t>(readLE(2)); }
std::uint16_t BytesStream::ReadUInt16() { return static_cast<std::uint16_t>(readLE(2)); }
std::int32_t BytesStream::ReadInt24() { return static_cast<std::int32_t>(readLE(3)); }
std::int32_t BytesStream::ReadInt32() { return static_cast<std::int32_t>(readLE(4)); }
std::uint32_t BytesStream::ReadUInt32() { return static_cast<std::uint32_t>(readLE(4)); }
std::int64_t BytesStream::ReadInt64() { return static_cast<std::int64_t>(readLE(8)); }
std::uint64_t BytesStream::ReadUInt64() { return readLE(8); }
float BytesStream::ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(readLE(4))); }
double BytesStream::ReadDouble() { return std::bit_cast<double>(readLE(8)); }
float BytesStream::Read16BitFloat() { return static_cast<float>(ReadInt16()) / 100.0f; }

engine::Bytes BytesStream::ReadBytes(int count) {
    const std::uint8_t* p = rspan(count);
    return engine::Bytes(p, p + count);
}

// The length prefix is consumed first; if the body then runs past the array, Pos is left just
// behind the prefix.
engine::Bytes BytesStream::ReadBytes() { return ReadBytes(ReadUInt16()); }

std::string BytesStream::ReadString(int len) {
    const std::uint8_t* p = rspan(len);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
}

std::string BytesStream::ReadString() { return ReadString(ReadUInt16()); }

}  // namespace Morvek
