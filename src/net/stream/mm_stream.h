// Morvek::MMStream: reads and writes little-endian message fields in a byte array owned by
// somebody else; it never grows. Reading and writing have their own positions, both bounded by
// Capicity (an end index). A read or write that does not fit raises EndOfStreamError before it
// touches the array or a position; an index outside the array itself is an IndexError.
// One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "net/stream/fixed_length_array.h"
#include "platform/runtime/value.h"

namespace Morvek {

class MMStream {
public:
    std::span<std::uint8_t> Buf;  // not owned; a null data pointer is "no array"
    int WPos = 0;
    int RPos = 0;
    int Capicity = 0;

    MMStream() = default;
    explicit MMStream(std::span<std::uint8_t> bytes);

    void Reset();
    // inLen -1 takes the array's length.
    void Reset(std::span<std::uint8_t> bytes, int inLen);
    void Reset(std::span<std::uint8_t> bytes, int offset, int count);
    void ResetByFixByteArray(FixedLengthArray<std::uint8_t>* data);
    void ResetByFixByteArray(FixedLengthArray<std::uint8_t>& data) { ResetByFixByteArray(&data); }

    void WriteByte(std::uint8_t v);
    void WriteBool(bool v);
    void WriteInt16(std::int16_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteInt64(std::int64_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // 16-bit length, then the bytes. A field of 65,536 bytes or more cannot be framed and is
    // refused with an ArgumentError before anything is written.
    void WriteBytes(std::span<const std::uint8_t> p);
    void WriteBytes(std::nullptr_t) { WriteUInt16(0); }  // a missing array: length 0
    // 16-bit len, then the first len bytes of p.
    void WriteBuf(std::span<const std::uint8_t> p, int len);
    void WriteBuf(std::nullptr_t, int) { WriteUInt16(0); }
    // The first len bytes of p, no prefix.
    void WriteBytes(std::span<const std::uint8_t> p, int len);
    void WriteString(std::string_view s);
    void WriteString(const char* s);  // null is an ArgumentNullError

    std::uint8_t ReadByte();
    bool ReadBoolean();
    char16_t ReadChar();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();
    float Read16BitFloat();
    std::string ReadString();
    engine::Bytes ReadBytes();
    engine::Bytes ReadBytes(int count);
    // Copies the next count bytes to output from index 0; returns count.
    int ReadBytes(std::span<std::uint8_t> output, int count);
    // 16-bit length n, then n bytes into data; returns n + 2.
    int ReadFixByteArray(FixedLengthArray<std::uint8_t>& data);

    bool IsWEnough(std::int64_t size) const { return std::int64_t{Capicity} - WPos >= size; }
    bool IsREnough(std::int64_t size) const { return std::int64_t{Capicity} - RPos >= size; }
    bool IsEOF() const { return RPos == Capicity; }

private:
    std::uint8_t* wspan(int n);        // room checked; advances WPos
    const std::uint8_t* rspan(int n);  // bytes checked; advances RPos
    std::uint8_t* at(int pos, int n) const;
    void writeLE(std::uint64_t v, int n);
    std::uint64_t readLE(int n);
    void writeRaw(const std::uint8_t* p, int n);
};

}  // namespace Morvek
