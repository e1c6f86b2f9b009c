// Morvek::RingBufferStream: a fixed-size byte queue over a power-of-two array. Writes and reads
// are partial and return the bytes moved; a full or empty ring is not an error. The ring takes
// no lock: its users serialize access with their own lock or SyncRoot().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <span>

#include "platform/runtime/value.h"

namespace Morvek {

class RingBufferStream {
public:
    // The capacity is the smallest power of two >= the request and >= 2; requests above 2^30
    // are an ArgumentOutOfRangeError.
    RingBufferStream(int capacity, bool exposable);

    int Capacity() const { return static_cast<int>(capacity_); }
    std::mutex& SyncRoot() { return syncRoot_; }
    bool CanRead() const { return write_ - read_ > 0; }
    std::int64_t GetCanReadSize() const { return write_ - read_; }
    bool CanWrite() const { return GetCanWriteSize() > 0; }
    bool CanWrite(int count) const { return GetCanWriteSize() >= count; }
    std::int64_t GetCanWriteSize() const { return capacity_ - (write_ - read_); }
    // The backing array when exposable; otherwise UnauthorizedAccessError.
    engine::Bytes& GetBuffer();

    // A null buffer is an ArgumentError ("Param [buffer] cannot be null").
    int Write(std::span<const std::uint8_t> buffer, int offset, int count) {
        // A message that fits before the array's end, the connector's usual case, is copied here.
        const std::int64_t start = write_ & mask_;
        if (offset >= 0 && count > 0 &&
            static_cast<std::int64_t>(count) <= static_cast<std::int64_t>(buffer.size()) - offset &&
            count <= GetCanWriteSize() && count <= capacity_ - start && !buffer_.empty()) {
            std::memcpy(buffer_.data() + start, buffer.data() + offset, static_cast<std::size_t>(count));
            write_ += count;
            return count;
        }
        return WriteAny(buffer, offset, count);
    }
    int Write(std::span<const std::uint8_t> buffer) { return Write(buffer, 0, static_cast<int>(buffer.size())); }
    int Write(std::span<const std::uint8_t> buffer, int offset);
    int Write(const engine::Bytes* buffer, int offset, int count);
    int Write(const engine::Bytes* buffer);
    int Write(const engine::Bytes* buffer, int offset);

    int Read(std::span<std::uint8_t> buffer, int offset, int count);
    int Read(std::span<std::uint8_t> buffer) { return Read(buffer, 0, static_cast<int>(buffer.size())); }
    int Read(std::span<std::uint8_t> buffer, int offset);
    int Read(engine::Bytes* buffer, int offset, int count);
    int Read(engine::Bytes* buffer);
    int Read(engine::Bytes* buffer, int offset);
    // All readable bytes, or nothing when the ring is empty.
    std::optional<engine::Bytes> Read();

    // Discards every unread byte and zeroes the array.
    void Flush();
    void Dispose() { Flush(); }

private:
    int WriteAny(std::span<const std::uint8_t> buffer, int offset, int count);
    engine::Bytes& array();

    std::int64_t capacity_;
    engine::Bytes buffer_;
    bool exposable_;
    std::int64_t write_ = 0;
    std::int64_t read_ = 0;
    std::int64_t mask_;
    std::mutex syncRoot_;
};

}  // namespace Morvek
