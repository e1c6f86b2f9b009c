// Morvek::BytesStream: a byte buffer with one position for reading and writing that grows with
// what is written. Little-endian except WriteInt64, which writes big-endian (ReadInt64 reads
// little-endian, as the server sends it). Reads are bounded by the array, not by Used; a read
// past the array's end is an IndexError. One thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace Morvek {

class BytesStream {
public:
    static constexpr int DefaultSize = 64;
    static constexpr int packSize = 64;

    engine::Bytes Buf;
    int Pos = 0;
    int Used = 0;
    int Capacity = 0;
    std::shared_ptr<std::iostream> stream;  // kept only; nothing reads it

    BytesStream() { RestBytes(DefaultSize); }
    explicit BytesStream(int size) { RestBytes(size); }
    explicit BytesStream(engine::Bytes bytes) { RestBytes(std::move(bytes)); }
    // pos and used do not change the state: the stream is ready to be written.
    BytesStream(engine::Bytes bytes, int pos, int used) { Reset(std::move(bytes)); }
    explicit BytesStream(std::shared_ptr<std::iostream> memoryStream) : stream(std::move(memoryStream)) {}

    void RestBytes(int size);
    void RestBytes(engine::Bytes bytes);  // ready to be read
    void Reset(engine::Bytes data);       // ready to be written
    void Reset() { Pos = Used = 0; }
    void Clear() { Pos = Used = 0; }

    int GetPos() const { return Pos; }
    void SetPos(int pos) { Pos = pos; }
    void MovePos(int pos);
    void Move(int size);
    int GetUsed() const { return Used; }
    engine::Bytes GetUsedBytes() const;
    int bytesAvailable() const { return static_cast<int>(std::int64_t{Used} - Pos); }
    bool IsEOF() const { return Pos == Used; }
    void Grow(int size);
    void Append(const BytesStream& recvBuf);
    int read() { return 0; }

    void WriteBool(bool v);
    void WriteByte(std::uint8_t v);
    void WriteInt16(std::int16_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteInt32(std::int32_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteInt64(std::int64_t v);  // big-endian
    void WriteUInt64(std::uint64_t v);
    void WriteFloat(float v);
    void WriteDouble(double v);
    // value × 100 truncated toward zero, low 16 bits; NaN gives 0 and values beyond the 32-bit
    // range saturate before the low bits are taken.
    void Write16BitFloat(float v);
    // 16-bit length, then p; 65,536 bytes or more is an ArgumentError and writes nothing.
    void WriteBytes(std::span<const std::uint8_t> p);
    void WriteBytes(std::nullptr_t);                            // ArgumentNullError
    void WriteBytes(std::span<const std::uint8_t> p, int len);  // no prefix
    void WriteString(std::string_view s);
    void WriteString(const char* s);  // null is an ArgumentNullError

    bool ReadBoolean();
    std::uint8_t ReadByte();
    char16_t ReadChar();
    std::int16_t ReadInt16();
    std::uint16_t ReadUInt16();
    std::int32_t ReadInt24();
    std::int32_t ReadInt32();
    std::uint32_t ReadUInt32();
    std::int64_t ReadInt64();
    std::uint64_t ReadUInt64();
    float ReadFloat();
    double ReadDouble();
    float Read16BitFloat();
    engine::Bytes ReadBytes(int count);
    engine::Bytes ReadBytes();
    std::string ReadString();
    std::string ReadString(int len);

private:
    std::uint8_t* wspan(int n);
    const std::uint8_t* rspan(int n);
    void writeLE(std::uint64_t v, int n);
    std::uint64_t readLE(int n);
    void install(size_t capacity, size_t keep);
};

}  // namespace Morvek
