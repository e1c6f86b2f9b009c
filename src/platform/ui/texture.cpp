/*
 * Finds a picture's size from its leading bytes without decoding pixels. The signature picks the
 * format, a format-specific reader extracts width and height, and decode builds a texture only if
 * both are within limits. A failure at any of these steps becomes a null result, not an exception.
 */
#include "platform/ui/texture.h"

#include <cstring>

namespace engine::ui {

namespace {

const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Big-endian read; the caller must have checked that four bytes exist at this offset.
uint32_t be32(const Bytes& b, size_t at) {
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
uint32_t be16(const Bytes& b, size_t at) { return (uint32_t(b[at]) << 8) | b[at + 1]; }

bool pngSize(const Bytes& b, uint32_t& w, uint32_t& h) {
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    // The 8-byte signature and 4-byte length put the chunk type at 12, width at 16 and height at
    // 20, hence the 24-byte minimum.
    w = be32(b, 16);
    h = be32(b, 20);
    return true;
}

bool jpegSize(const Bytes& b, uint32_t& w, uint32_t& h) {
    size_t at = 2;  // after the start-of-image marker
    while (at + 4 <= b.size()) {
        if (b[at] != 0xFF) return false;
        uint8_t marker = b[at + 1];
        if (marker == 0xFF) {  // fill byte
            // Step one byte only, as the next 0xFF may itself begin the real marker.
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // end of image or scan before any frame
        // The length counts its own two bytes but not the marker, so less than 2 is malformed.
        uint32_t len = be16(b, at + 2);
        if (len < 2 || at + 2 + len > b.size()) return false;
        // C4, C8 and CC lie in the frame range but are not frame headers.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Seven bytes cover length, precision, height and width, keeping the reads below in
            // bounds. Height comes before width.
            if (len < 7) return false;
            h = be16(b, at + 5);
            w = be16(b, at + 7);
            return true;
        }
        // A segment at 2 with length 16 puts the next marker at 20.
        at += 2 + len;
    }
    return false;
}

}  // namespace

Texture2D::Format Texture2D::sniff(const Bytes& bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return Format::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return Format::Jpeg;
    return Format::None;
}

std::shared_ptr<Texture2D> Texture2D::decode(std::string name, const Bytes& bytes) {
    uint32_t w = 0, h = 0;
    bool ok = false;
    switch (sniff(bytes)) {
        case Format::Png: ok = pngSize(bytes, w, h); break;
        case Format::Jpeg: ok = jpegSize(bytes, w, h); break;
        case Format::None: break;
    }
    // Limits are tested while unsigned, so a huge PNG side cannot turn negative in the int casts
    // below.
    if (!ok || w == 0 || h == 0 || w > uint32_t(kMaxSide) || h > uint32_t(kMaxSide)) return nullptr;
    return std::make_shared<Texture2D>(std::move(name), int(w), int(h));
}

}  // namespace engine::ui
