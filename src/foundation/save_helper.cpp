/*
 * Provides the pieces for saved data: file checks and replacing writes, AES-256 encryption carried
 * as Base64 text, and the process-wide key. Encryption pads and enciphers, then encodes;
 * decryption decodes, checks the length, then deciphers and strips the padding. The key sits in
 * one slot behind a mutex, and callers get copies of it. Failures are thrown as engine errors,
 * except that the lookups and reads answer false or none.
 */
#include "foundation/save_helper.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include "foundation/save_key.h"
#include "platform/engine/log.h"
#include "platform/runtime/atomic_file.h"

namespace fs = std::filesystem;

namespace {

std::mutex keyMu;
// Filled on first use from the built-in bytes if they have the required size, otherwise left
// empty. Callers must hold keyMu while they use the returned reference.
std::optional<std::string>& keySlot() {
    static std::optional<std::string> key =
        save_key::size == SaveHelper::kKeySize
            ? std::optional<std::string>(std::string(save_key::bytes, save_key::size))
            : std::nullopt;
    return key;
}

// Frees the context on every way out of aes, including the throws.
struct CipherCtx {
    EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(p); }
};

std::string aes(std::string_view in, std::string_view key, bool encrypt) {
    if (key.size() != SaveHelper::kKeySize) throw engine::ArgumentError("the key must be 32 bytes");
    CipherCtx ctx;
    if (!ctx.p) throw engine::InvalidOperationError("cipher context unavailable");
    auto k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.p, EVP_aes_256_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1)
        throw engine::InvalidOperationError("cipher init failed");
    // Padding adds 1 to 16 bytes, so one extra block is enough: 5 bytes become 16, and 32 become
    // 48.
    std::string out(in.size() + 16, '\0');
    int n = 0, m = 0;
    auto o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.p, o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1)
        throw engine::FormatError("cipher failed");
    // Writes the last block after the n bytes already produced. When decrypting, this is where the
    // padding is checked and removed, so the true length is n + m.
    if (EVP_CipherFinal_ex(ctx.p, o + n, &m) != 1) throw engine::FormatError("bad padding");
    out.resize(static_cast<size_t>(n + m));
    return out;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool SaveHelper::IsFileExist(const std::string& filePath) {
    // The error_code overload makes a failed lookup answer false instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(filePath, ec);
}

bool SaveHelper::IsDirectoryExists(const std::string& filePath) {
    std::error_code ec;
    return fs::is_directory(filePath, ec);
}

void SaveHelper::CreateFile(const std::string& fileName, std::string_view content) {
    engine::writeFileAtomically(fileName, content);
}

void SaveHelper::CreateDirectory(const std::string& filePath) {
    std::error_code ec;
    if (fs::is_directory(filePath, ec)) return;
    // Creates missing parent folders too.
    fs::create_directories(filePath, ec);
    if (ec) throw engine::IOError("cannot create folder: " + filePath + ": " + ec.message());
}

std::string SaveHelper::RijndaelEncrypt(std::string_view text, std::string_view key) {
    return toBase64(aes(text, key, true));
}

std::string SaveHelper::RijndaelDecrypt(std::string_view base64, std::string_view key) {
    if (key.size() != kKeySize) throw engine::ArgumentError("the key must be 32 bytes");
    std::string cipher = fromBase64(base64);
    // Padding makes even an empty text one full block, so a valid ciphertext is never empty and
    // its length is a multiple of 16.
    if (cipher.empty() || cipher.size() % 16 != 0) throw engine::FormatError("bad ciphertext length");
    return aes(cipher, key, false);
}

// An empty key clears the slot. The checks come before the assignment, so a rejected key leaves
// the previous one in force.
void SaveHelper::setKey(std::string_view key) {
    std::lock_guard lock(keyMu);
    if (key.empty()) {
        keySlot().reset();
        return;
    }
    if (key.size() != kKeySize) throw engine::ArgumentError("the key must be 32 ASCII characters");
    for (unsigned char c : key)
        if (c < 0x20 || c > 0x7e) throw engine::ArgumentError("the key must be 32 ASCII characters");
    keySlot() = std::string(key);
}

bool SaveHelper::hasKey() { return M_KEY().has_value(); }

// Returns a copy made under the lock, so a later setKey does not change what the caller holds.
std::optional<std::string> SaveHelper::M_KEY() {
    std::lock_guard lock(keyMu);
    return keySlot();
}

std::string SaveHelper::requireKey() {
    auto key = M_KEY();
    if (!key) throw engine::InvalidOperationError("no saved-data key is set");
    return *key;
}

// Three bytes become four characters; a remainder of one or two bytes is filled up with '='. The
// single byte "A" (65) gives the sextets 16 and 16, hence "QQ==".
std::string SaveHelper::toBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Goes through unsigned char first, or a byte from 0x80 up could sign-extend and spoil the
    // other bits of v.
    auto at = [&](size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        unsigned v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        unsigned v = at(i) << 16 | (rest == 2 ? at(i + 1) << 8 : 0u);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += rest == 2 ? kAlphabet[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// Whitespace is ignored anywhere, so wrapped text decodes; the length is checked after it is
// removed.
std::string SaveHelper::fromBase64(std::string_view text) {
    std::string chars;
    chars.reserve(text.size());
    for (char c : text)
        if (!isSpace(c)) chars += c;
    if (chars.size() % 4 != 0) throw engine::FormatError("bad Base64 length");
    // At most two trailing '=' count as padding; any other '=' fails as a bad character.
    size_t pad = 0;
    while (pad < 2 && pad < chars.size() && chars[chars.size() - 1 - pad] == '=') ++pad;
    std::string out;
    out.reserve(chars.size() / 4 * 3);
    unsigned acc = 0;
    int bits = 0;
    for (size_t i = 0; i < chars.size() - pad; ++i) {
        int s = sextet(chars[i]);
        if (s < 0) throw engine::FormatError("bad Base64 character");
        acc = (acc << 6 | static_cast<unsigned>(s)) & 0xffffff;
        bits += 6;
        // A byte is emitted once eight bits are waiting. For "QQ==", 16 and 16 make 1040 with 12
        // bits; shifting by 4 gives 65, "A", and the four leftover bits are dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(acc >> bits & 0xff);
        }
    }
    return out;
}

// Without isFile, str is the saved text itself. With it, str is a path, and a missing or
// unopenable file gives none.
std::optional<std::string> SaveHelper::readSavedText(const std::string& str, bool isFile) {
    if (!isFile) return str;
    if (!IsFileExist(str)) return std::nullopt;
    std::ifstream in(str, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Drops a UTF-8 byte order mark, which would otherwise count as part of the text.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    return text;
}

// Logs only for files, where str is a path; for direct text nothing is logged.
void SaveHelper::unreadable(const std::string& str, bool isFile, const char* why) {
    if (isFile) engine::Log::error("saved data " + str + " cannot be read: " + why);
}

void SaveHelper::writeSaved(const std::string& fileName, std::string_view text) {
    engine::writeFileAtomically(fileName, text);
}
