/*
 * Handles the frames that the inline Receive and Send pass on, working inside the caller's array.
 * A received body is unscrambled in place, expanded into a scratch buffer and copied back; a sent
 * body above the size limit is compressed through the other scratch buffer, then its header is
 * filled in. Both report failure through ex and return the segment they were given. ReceiveFull
 * relies on Input having run first, since Input reduces the length field to the body length.
 */
#include "net/transport/belun_fragment.h"

#include <cstring>

#include <snappy.h>

#include "net/transport/xor_encrypt.h"

namespace Morvek {
namespace {

// Worst-case Snappy output for n input bytes.
std::size_t maxCompressedLength(std::size_t n) { return 32 + n + n / 6; }

}  // namespace

// The compression buffers are made on the first compressed frame: most connections never see
// one, and a client that has not connected yet should not pay for them.
BelunFragment::BelunFragment() = default;

std::exception_ptr BelunFragment::Destroyed() {
    return std::make_exception_ptr(engine::Error("Communication protocol is destroyed"));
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
        // Snappy stores the expanded size ahead of the data, and RawUncompress has no output limit
        // of its own, so that size is checked against the scratch buffer first.
        if (!snappy::GetUncompressedLength(compressed, static_cast<std::size_t>(body.Count), &n) ||
            n > receiveCompressBuffer.size()) {
            ex = std::make_exception_ptr(engine::Error("message uncompress error."));
            return source;
        }
        if (!snappy::RawUncompress(compressed, static_cast<std::size_t>(body.Count),
                                   reinterpret_cast<char*>(receiveCompressBuffer.data())))
            throw engine::FormatError("Compressed body is corrupt");
        // The room runs to the end of the array, not of the frame, because the expanded body may
        // be longer than the compressed one.
        if (n > static_cast<std::size_t>(body.ArrayLength() - body.Offset))
            throw engine::ArgumentError("Decompressed body does not fit in the frame's array");
        std::memcpy(body.data(), receiveCompressBuffer.data(), n);
        return ByteSegment(source.Array, source.Offset, Header::HeadSize + static_cast<int>(n));
    } catch (...) {
        ex = std::current_exception();
        return source;
    }
}

ByteSegment BelunFragment::SendFull(ByteSegment source, std::exception_ptr& ex) {
    try {
        Header header(source);
        const ByteSegment& body = header.Body;
        if (source.Count > MinCompressSizeValue) {
            const auto n = static_cast<std::size_t>(body.Count);
            // RawCompress takes no output limit either, so the worst case must fit up front: a
            // 600-byte body asks for 32 + 600 + 100 = 732.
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
        // The window is cut before the 2 is added, as the length on the wire counts two bytes more
        // than the body: 300 compressed bytes go out as 302.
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
