/*
 * Decodes bytes to UTF-8 through iconv, either from a named encoding or from the one a leading
 * byte-order mark selects. decodeWithBom only strips the mark and picks the name; toUtf8 does the
 * conversion with a descriptor opened for that call.
 */
#include "platform/runtime/text_encoding.h"

#include <cerrno>
#include <cstring>

#include <iconv.h>

#include "platform/runtime/errors.h"

namespace engine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes to skip over a bad sequence: one code unit of the source encoding.
size_t unitSize(const char* encoding) {
    if (std::strncmp(encoding, "UTF-16", 6) == 0) return 2;
    if (std::strncmp(encoding, "UTF-32", 6) == 0) return 4;
    return 1;
}

}  // namespace

std::string TextEncoding::toUtf8(std::string_view bytes, const char* encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw ArgumentError(std::string("unknown encoding ") + encoding);
    const size_t unit = unitSize(encoding);
    std::string out;
    out.reserve(bytes.size() * 2);
    char buf[4096];
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        // Output is kept before the result is checked, because iconv may have converted part of
        // the input before it stopped.
        out.append(buf, static_cast<size_t>(o - buf));
        if (rc != static_cast<size_t>(-1)) break;
        // Only the buffer was full; in and inLeft have already advanced, so the next pass resumes
        // there.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated at the end): replace one unit and go on.
        out += kReplacement;
        // Whole units keep UTF-16 and UTF-32 input aligned. The minimum covers a cut-off tail:
        // UTF-16LE 41 00 42 gives A, then one replacement for the single byte left.
        size_t skip = std::min(unit, inLeft);
        in += skip;
        inLeft -= skip;
        // Puts the descriptor back in its initial state before decoding resumes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

std::string TextEncoding::decodeWithBom(std::string_view b, const char* fallback) {
    auto starts = [&](std::string_view bom) { return b.substr(0, bom.size()) == bom; };
    using namespace std::string_view_literals;
    if (starts("\xEF\xBB\xBF"sv)) return toUtf8(b.substr(3), "UTF-8");
    // Tested before UTF-16LE, whose mark FF FE is a prefix of this one. The sv suffix keeps the
    // zero bytes in the literal's length.
    if (starts("\xFF\xFE\0\0"sv)) return toUtf8(b.substr(4), "UTF-32LE");
    if (starts("\0\0\xFE\xFF"sv)) return toUtf8(b.substr(4), "UTF-32BE");
    if (starts("\xFF\xFE"sv)) return toUtf8(b.substr(2), "UTF-16LE");
    if (starts("\xFE\xFF"sv)) return toUtf8(b.substr(2), "UTF-16BE");
    return toUtf8(b, fallback);
}

}  // namespace engine
