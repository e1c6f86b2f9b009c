#include "net/transport/belun_fragment.h"

#include <cstring>

#include <snappy.h>

#include "net/transport/xor_encrypt.h"

namespace Morvek {
namespace {

// Worst-case Snappy output for n input bytes.
std::size_t maxCompressedLength(std::size_t n) { return 32 + n + n / 6; }

[[gnu::noinline, gnu::cold]] std::exception_ptr destroyed() {
    return std::make_exception_ptr(engine::Error("Communication protocol is destroyed"));
}

}  // namespace

// The compression buffers are made on the first compressed frame: most connections never see
// one, and a client that has not connected yet should not pay for them.
BelunFragment::BelunFragment() = default;

// Every frame passes Input, Receive and Send once: they work on the header bytes directly, as
// Header reads and fills them, and Header's full path, out of line so that the frequent one
// stays short, is kept for compressed or scrambled bodies.
int BelunFragment::Input(ByteSegment source, std::exception_ptr& ex) {
    ex = nullptr;
    if (source.Count < Header::HeadSize) return 0;
    std::uint8_t* p = source.data();
    const int length = p[0] | (p[1] << 8) | (p[2] << 16);
    // Below 2 the length cannot even hold the message id: the stream is misframed for good.
    if (length > Header::MaxPacketSize || length < 2) [[unlikely]]
        ex = destroyed();
    // The header as the rest of the receive path reads it: the body length, the two flags.
    const auto body = static_cast<std::uint32_t>(length - 2);
    p[0] = static_cast<std::uint8_t>(body);
    p[1] = static_cast<std::uint8_t>(body >> 8);
    p[2] = static_cast<std::uint8_t>(body >> 16);
    p[3] &= 3;
    return length + 4;
}

ByteSegment BelunFragment::Receive(ByteSegment source, std::exception_ptr& ex) {
    ex = nullptr;
    if (source.Count >= Header::HeadSize && (source.data()[3] & 3) == 0) return source;
    return ReceiveFull(source, ex);
}

ByteSegment BelunFragment::ReceiveFull(ByteSegment source, std::exception_ptr& ex) {
    try {
        Header header(source);
        const ByteSegment& body = header.Body;
        if (header.Encrypt) XorEncrypt::Decrypt(body.Array, body.Count, body.Offset);
        if (!header.Compress) return source;

        const char* compressed = reinterpret_cast<const char*>(body.data());
        if (receiveCompressBuffer.empty()) receiveCompressBuffer.resize(Header::MaxPacketSize);
        std::size_t n = 0;
        if (!snappy::GetUncompressedLength(compressed, static_cast<std::size_t>(body.Count), &n) ||
            n > receiveCompressBuffer.size()) {
            ex = std::make_exception_ptr(engine::Error("message uncompress error."));
            return source;
        }
        if (!snappy::RawUncompress(compressed, static_cast<std::size_t>(body.Count),
                                   reinterpret_cast<char*>(receiveCompressBuffer.data())))
            throw engine::FormatError("Compressed body is corrupt");
        if (n > static_cast<std::size_t>(body.ArrayLength() - body.Offset))
            throw engine::ArgumentError("Decompressed body does not fit in the frame's array");
        std::memcpy(body.data(), receiveCompressBuffer.data(), n);
        return ByteSegment(source.Array, source.Offset, Header::HeadSize + static_cast<int>(n));
    } catch (...) {
        ex = std::current_exception();
        return source;
    }
}

ByteSegment BelunFragment::Send(ByteSegment source, std::exception_ptr& ex) {
    ex = nullptr;
    if (source.Count >= Header::HeadSize && source.Count <= MinCompressSizeValue) {
        std::uint8_t* p = source.data();
        const int body = p[0] | (p[1] << 8) | (p[2] << 16);
        if (body <= source.ArrayLength() - source.Offset - Header::HeadSize) {
            const auto length = static_cast<std::uint32_t>(body + 2);
            p[0] = static_cast<std::uint8_t>(length);
            p[1] = static_cast<std::uint8_t>(length >> 8);
            p[2] = static_cast<std::uint8_t>(length >> 16);
            p[3] &= 1;                   // not scrambled
            ByteSegment frame = source;  // the window was checked above
            frame.Count = Header::HeadSize + body;
            return frame;
        }
    }
    return SendFull(source, ex);
}

ByteSegment BelunFragment::SendFull(ByteSegment source, std::exception_ptr& ex) {
    try {
        Header header(source);
        const ByteSegment& body = header.Body;
        if (source.Count > MinCompressSizeValue) {
            const auto n = static_cast<std::size_t>(body.Count);
            const std::size_t worst = maxCompressedLength(n);
            if (sendCompressBuffer.empty()) sendCompressBuffer.resize(Header::MaxPacketSize);
            if (worst + Header::HeadSize > static_cast<std::size_t>(source.ArrayLength()) ||
                worst > sendCompressBuffer.size()) {
                ex = std::make_exception_ptr(engine::Error("Can not write in buffer"));
                return source;
            }
            std::size_t c = 0;
            snappy::RawCompress(reinterpret_cast<const char*>(body.data()), n,
                                reinterpret_cast<char*>(sendCompressBuffer.data()), &c);
            if (c > static_cast<std::size_t>(body.ArrayLength() - body.Offset))
                throw engine::ArgumentError("Compressed body does not fit in the frame's array");
            std::memcpy(body.data(), sendCompressBuffer.data(), c);
            header.BodyLength = static_cast<int>(c);
            header.Compress = true;
        }
        header.Encrypt = false;
        ByteSegment result(source.Array, source.Offset, Header::HeadSize + header.BodyLength);
        header.BodyLength += 2;
        header.Fill(result);
        return result;
    } catch (...) {
        ex = std::current_exception();
        return source;
    }
}

}  // namespace Morvek
