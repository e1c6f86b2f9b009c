// Morvek::XorEncrypt: the byte scrambler of scrambled inbound bodies. Its two key tables come
// from the build settings shared with the server. Only reads its tables: safe from any thread.
#pragma once

#include <cstdint>
#include <span>

namespace Morvek {

class XorEncrypt {
public:
    // Unscrambles bufLen bytes of msgBuf from offset, in place (note the argument order).
    static void Decrypt(std::span<std::uint8_t> msgBuf, int bufLen, int offset);
    // Scrambles them; the inverse of Decrypt when both tables are equal.
    static void Encrypt(std::span<std::uint8_t> msgBuf, int bufLen, int offset);
};

}  // namespace Morvek
