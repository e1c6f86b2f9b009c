#include "net/transport/xor_encrypt.h"

#include <bit>

#include "net/transport/scramble_keys.h"
#include "platform/runtime/errors.h"

namespace Morvek {
namespace {

void checkRange(std::span<std::uint8_t> buf, int bufLen, int offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) > buf.size() ||
        static_cast<std::size_t>(bufLen) > buf.size() - static_cast<std::size_t>(offset))
        throw engine::ArgumentError("Offset and length do not describe a range of the buffer");
}

}  // namespace

void XorEncrypt::Decrypt(std::span<std::uint8_t> msgBuf, int bufLen, int offset) {
    if (bufLen <= 0) return;
    checkRange(msgBuf, bufLen, offset);
    const auto& key = scramble_keys::decrypt;
    std::uint8_t* p = msgBuf.data() + offset;
    for (int i = 0, j = 0; i < bufLen; ++i, j = (j + 1) % static_cast<int>(key.size()))
        p[i] = std::rotr(static_cast<std::uint8_t>(p[i] ^ key[static_cast<std::size_t>(j)]), i % 7 + 1);
}

void XorEncrypt::Encrypt(std::span<std::uint8_t> msgBuf, int bufLen, int offset) {
    if (bufLen <= 0) return;
    checkRange(msgBuf, bufLen, offset);
    const auto& key = scramble_keys::encrypt;
    std::uint8_t* p = msgBuf.data() + offset;
    for (int i = 0, j = 0; i < bufLen; ++i, j = (j + 1) % static_cast<int>(key.size()))
        p[i] = static_cast<std::uint8_t>(std::rotl(p[i], i % 7 + 1) ^ key[static_cast<std::size_t>(j)]);
}

}  // namespace Morvek
