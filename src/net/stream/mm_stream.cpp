/*
 * Moves typed values in and out of a borrowed byte span, with the fixed-size writes going through
 * writeLE and the fixed-size reads through readLE. These get their place in the array from wspan
 * and rspan, which test the room up to Capicity, let at() test the real array bounds, and only
 * then advance WPos or RPos. Strings and byte fields build on the same checks, mostly with a
 * 16-bit length in front. The Reset overloads set both positions together; after that, reading and
 * writing advance independently.
 */
#include "net/stream/mm_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "net/stream/little_endian.h"
#include "platform/runtime/errors.h"

namespace Morvek {

namespace {

constexpr int kMaxField = 0xFFFF;  // what a 16-bit length prefix can say

[[noreturn]] void endOfStream() { throw engine::EndOfStreamError(""); }

// A size of 65535 passes and 65536 throws; without this the cast to the 16-bit prefix would turn
// 65536 into 0.
void checkField(size_t n) {
    if (n > static_cast<size_t>(kMaxField))
        throw engine::ArgumentError("A length-prefixed field must be shorter than 65536 bytes");
}

void checkCount(int count, size_t available, const char* name) {
    if (count < 0 || static_cast<size_t>(count) > available) throw engine::ArgumentOutOfRangeError(name);
}

}  // namespace

MMStream::MMStream(std::span<std::uint8_t> bytes) : Buf(bytes), Capicity(static_cast<int>(bytes.size())) {}

void MMStream::Reset() { WPos = RPos = 0; }

void MMStream::Reset(std::span<std::uint8_t> bytes, int inLen) {
    Buf = bytes;
    WPos = RPos = 0;
    // A null span gets no room whatever inLen says. Otherwise inLen is taken as given, and at()
    // still stops any access past the array.
    if (bytes.data() == nullptr) Capicity = 0;
    else Capicity = inLen == -1 ? static_cast<int>(bytes.size()) : inLen;
}

// Capicity becomes an end index, not a size: offset 4 and count 10 give positions 4 and Capicity
// 14, so 10 bytes can be read or written.
void MMStream::Reset(std::span<std::uint8_t> bytes, int offset, int count) {
    Buf = bytes;
    WPos = RPos = offset;
    Capicity = static_cast<int>(std::int64_t{offset} + count);  // wraps like the 32-bit original
}

void MMStream::ResetByFixByteArray(FixedLengthArray<std::uint8_t>* data) {
    if (data == nullptr) {
        Buf = {};
        WPos = RPos = Capicity = 0;
        return;
    }
    // getArray throws when the array does not permit access, and it runs before any member
    // changes. Buf then views that storage directly, so the stream must be reset again after data
    // is resized.
    auto& arr = data->getArray();
    Buf = arr;
    WPos = RPos = 0;
    // The used length limits writes as well as reads; -1 opens the whole array.
    Capicity = data->usedLength == -1 ? static_cast<int>(arr.size()) : data->usedLength;
}

std::uint8_t* MMStream::at(int pos, int n) const {
    // Needed besides the Capicity test because Capicity can be set beyond the array. The sum is
    // 64-bit so that a large pos cannot overflow.
    if (pos < 0 || std::int64_t{pos} + n > static_cast<std::int64_t>(Buf.size()))
        throw engine::IndexError("Index was outside the bounds of the array.");
    return Buf.data() + pos;
}

std::uint8_t* MMStream::wspan(int n) {
    if (!IsWEnough(n)) endOfStream();
    std::uint8_t* p = at(WPos, n);
    // Advances only after both checks have passed, so a throw leaves WPos where it was.
    WPos += n;
    return p;
}

const std::uint8_t* MMStream::rspan(int n) {
    if (!IsREnough(n)) endOfStream();
    const std::uint8_t* p = at(RPos, n);
    RPos += n;
    return p;
}

void MMStream::writeLE(std::uint64_t v, int n) { storeLittleEndian(wspan(n), v, n); }

std::uint64_t MMStream::readLE(int n) { return loadLittleEndian(rspan(n), n); }

void MMStream::writeRaw(const std::uint8_t* src, int n) {
    // An empty payload may come with a null src, which must not reach memcpy.
    if (n == 0) return;
    std::memcpy(wspan(n), src, static_cast<size_t>(n));
}

void MMStream::WriteByte(std::uint8_t v) { writeLE(v, 1); }
void MMStream::WriteBool(bool v) { writeLE(v ? 1 : 0, 1); }
// The cast to the unsigned type of the same width keeps the bit pattern: -2 becomes 0xFFFE and is
// stored as FE FF.
void MMStream::WriteInt16(std::int16_t v) { writeLE(static_cast<std::uint16_t>(v), 2); }
void MMStream::WriteUInt16(std::uint16_t v) { writeLE(v, 2); }
void MMStream::WriteInt32(std::int32_t v) { writeLE(static_cast<std::uint32_t>(v), 4); }
void MMStream::WriteUInt32(std::uint32_t v) { writeLE(v, 4); }
void MMStream::WriteInt64(std::int64_t v) { writeLE(static_cast<std::uint64_t>(v), 8); }
void MMStream::WriteUInt64(std::uint64_t v) { writeLE(v, 8); }
void MMStream::WriteFloat(float v) { writeLE(std::bit_cast<std::uint32_t>(v), 4); }
void MMStream::WriteDouble(double v) { writeLE(std::bit_cast<std::uint64_t>(v), 8); }

void MMStream::WriteBytes(std::span<const std::uint8_t> p) {
    checkField(p.size());
    WriteUInt16(static_cast<std::uint16_t>(p.size()));
    writeRaw(p.data(), static_cast<int>(p.size()));
}

void MMStream::WriteBuf(std::span<const std::uint8_t> p, int len) {
    checkCount(len, p.size(), "len");
    checkField(static_cast<size_t>(len));
    WriteUInt16(static_cast<std::uint16_t>(len));
    writeRaw(p.data(), len);
}

void MMStream::WriteBytes(std::span<const std::uint8_t> p, int len) {
    checkCount(len, p.size(), "len");
    writeRaw(p.data(), len);
}

// The prefix counts bytes, not characters: "abc" takes five bytes, 03 00 61 62 63.
void MMStream::WriteString(std::string_view s) {
    WriteBytes(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}

void MMStream::WriteString(const char* s) {
    if (s == nullptr) throw engine::ArgumentNullError("Value cannot be null. (Parameter 's')");
    WriteString(std::string_view(s));
}

std::uint8_t MMStream::ReadByte() { return static_cast<std::uint8_t>(readLE(1)); }
bool MMStream::ReadBoolean() { return readLE(1) != 0; }
// Consumes one byte although char16_t is wider, so the result lies between 0 and 255.
char16_t MMStream::ReadChar() { return static_cast<char16_t>(readLE(1)); }
std::int16_t MMStream::ReadInt16() { return static_cast<std::int16_t>(readLE(2)); }
std::uint16_t MMStream::ReadUInt16() { return static_cast<std::uint16_t>(readLE(2)); }
std::int32_t MMStream::ReadInt32() { return static_cast<std::int32_t>(readLE(4)); }
std::uint32_t MMStream::ReadUInt32() { return static_cast<std::uint32_t>(readLE(4)); }
std::int64_t MMStream::ReadInt64() { return static_cast<std::int64_t>(readLE(8)); }
std::uint64_t MMStream::ReadUInt64() { return readLE(8); }
float MMStream::ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(readLE(4))); }
double MMStream::ReadDouble() { return std::bit_cast<double>(readLE(8)); }
// The wire holds signed hundredths: 1234 reads as 12.34, and the range is -327.68 to 327.67.
float MMStream::Read16BitFloat() { return static_cast<float>(ReadInt16()) / 100.0f; }

std::string MMStream::ReadString() {
    int n = ReadUInt16();
    const std::uint8_t* p = rspan(n);
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
}

engine::Bytes MMStream::ReadBytes() {
    int n = ReadUInt16();
    const std::uint8_t* p = rspan(n);
    return engine::Bytes(p, p + n);
}

engine::Bytes MMStream::ReadBytes(int count) {
    if (count < 0) throw engine::ArgumentOutOfRangeError("count");
    const std::uint8_t* p = rspan(count);
    return engine::Bytes(p, p + count);
}

int MMStream::ReadBytes(std::span<std::uint8_t> output, int count) {
    if (count < 0) throw engine::ArgumentOutOfRangeError("count");
    // Both sizes are tested before rspan, so an output that is too small leaves RPos unmoved.
    if (!IsREnough(count) || output.size() < static_cast<size_t>(count)) endOfStream();
    const std::uint8_t* p = rspan(count);
    if (count > 0) std::memcpy(output.data(), p, static_cast<size_t>(count));
    return count;
}

int MMStream::ReadFixByteArray(FixedLengthArray<std::uint8_t>& data) {
    int n = ReadUInt16();
    if (n > data.totalLength() || !IsREnough(n)) endOfStream();
    // Uses at() instead of rspan so that RPos passes the payload only once the copy is done.
    const std::uint8_t* src = at(RPos, n);
    auto& arr = data.getArray();  // a refusal leaves the fixed array as it was
    // Must come before the new length is set, since clear blanks the slots by the old length and
    // then zeroes it. Going from 8 used bytes to 3 leaves slots 3 to 7 at zero.
    data.clear();
    data.usedLength = n;
    if (n > 0) std::memcpy(arr.data(), src, static_cast<size_t>(n));
    RPos += n;
    // Counts the prefix too: a 5-byte payload returns 7.
    return n + 2;
}

}  // namespace Morvek
