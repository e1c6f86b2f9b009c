/*
 * Parses and checks pieces of HTTP text: request header fields, response header lines,
 * Content-Length and Content-Range values, redirect targets and URL schemes. The functions keep no
 * state between calls. Unusable input mostly shows as an empty result or -1, while
 * checkRequestHeader throws, as it judges what the caller supplies. Header names are compared
 * without regard to case.
 */
#include "platform/web/http_head.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <curl/curl.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"

namespace engine::web {

namespace {

using engine::text::equalsIgnoreCase;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

using engine::text::trim;

// A non-negative decimal of digits only.
std::optional<std::int64_t> decimal(std::string_view s) {
    // from_chars would accept a minus sign, so the digits are checked first; a value beyond int64,
    // such as 9223372036854775808, fails in from_chars and is refused.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

bool hasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos || s.find('\0') != std::string_view::npos;
}

void checkRequestHeader(const std::string& name, const std::string& value) {
    if (name.empty() || hasLineBreak(name) || name.find(':') != std::string::npos)
        throw ArgumentError("invalid header name");
    if (hasLineBreak(value)) throw ArgumentError("invalid header value");
}

// A line of just CR LF becomes empty, which Transfer::header takes as the end of the head.
std::string_view trimHeaderText(std::string_view s) {
    return engine::text::trimEnd(engine::text::trimStart(s, " \t"), " \t\r\n");
}

std::optional<std::pair<std::string, std::string>> headerField(std::string_view line) {
    auto colon = line.find(':');
    // Splitting at the first colon keeps later ones in the value, as in a Location that has a
    // scheme.
    if (colon == std::string_view::npos) return std::nullopt;
    return std::pair{std::string(trimHeaderText(line.substr(0, colon))),
                     std::string(trimHeaderText(line.substr(colon + 1)))};
}

std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name) {
    for (const auto& [k, v] : headers)
        if (equalsIgnoreCase(k, name)) return v;
    return std::nullopt;
}

std::int64_t contentLength(const HeaderList& headers) {
    std::optional<std::int64_t> found;
    for (const auto& [k, v] : headers) {
        if (!equalsIgnoreCase(k, "Content-Length")) continue;
        auto n = decimal(trim(v));
        // Repeated fields are accepted if they agree: 5 and 5 give 5, while 5 and 6 give -1, the
        // same as an absent or malformed value.
        if (!n || (found && *found != *n)) return -1;
        found = n;
    }
    return found.value_or(-1);
}

std::optional<ContentRange> parseContentRange(std::string_view value) {
    std::string_view s = trim(value);
    if (s.size() < 6 || !equalsIgnoreCase(s.substr(0, 5), "bytes") || !isSpace(s[5])) return std::nullopt;
    s = trim(s.substr(6));
    auto slash = s.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view range = s.substr(0, slash), size = s.substr(slash + 1);
    ContentRange r;
    if (size != "*") {
        auto n = decimal(size);
        if (!n) return std::nullopt;
        r.complete = *n;
    }
    if (range == "*") {
        if (r.complete < 0) return std::nullopt;
        return r;
    }
    auto dash = range.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    auto first = decimal(range.substr(0, dash)), last = decimal(range.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    // last is inclusive and counts from 0, so 500 bytes end at 499 and "0-500/500" is refused.
    if (r.complete >= 0 && *last >= r.complete) return std::nullopt;
    r.first = *first;
    r.last = *last;
    return r;
}

std::optional<std::string> resolveLocation(const std::string& current, std::string_view location) {
    std::string target(trim(location));
    if (target.empty() || target.find('\0') != std::string::npos ||
        std::any_of(target.begin(), target.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        return std::nullopt;
    CURLU* u = curl_url();
    if (!u) return std::nullopt;
    std::optional<std::string> out;
    // Setting a second URL on the same handle resolves it against the first: "c" against the path
    // /a/b gives /a/c. CURLU_URLENCODE lets a target with inner spaces through by encoding them.
    if (curl_url_set(u, CURLUPART_URL, current.c_str(), 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, target.c_str(), CURLU_URLENCODE) == CURLUE_OK) {
        char* full = nullptr;
        if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) out = std::string(full);
        curl_free(full);
    }
    curl_url_cleanup(u);
    return out;
}

std::string urlScheme(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return "";
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        // A character that no scheme may hold means the colon belongs to something else, as in
        // "/a:b". A host with a port, "localhost:80", still yields "localhost", which
        // BlockingRequest refuses.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
        scheme += engine::text::asciiLower(c);
    }
    return scheme;
}

}  // namespace engine::web
