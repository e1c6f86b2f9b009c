// Text decoding to UTF-8 (glibc iconv). Malformed input never fails: each bad sequence becomes
// U+FFFD, as the platform's decoders do. Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class TextEncoding {
public:
    // Decodes bytes of the named encoding ("GBK", "UTF-16LE", ...). ArgumentError when the
    // encoding is unknown.
    static std::string toUtf8(std::string_view bytes, const char* encoding);
    // Decodes by byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE; the mark is dropped), and
    // as `fallback` when there is none.
    static std::string decodeWithBom(std::string_view bytes, const char* fallback);
};

}  // namespace engine
