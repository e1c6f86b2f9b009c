// Parsing of the response header fields that a resumable download acts on, and resolution of a
// redirect target. Every function takes untrusted text and never throws on bad input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::web {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// First header of that name (ASCII case ignored).
std::optional<std::string> findHeader(const HeaderList& headers, std::string_view name);

// The announced body length: -1 when absent, when not a plain decimal, when out of range, or
// when several Content-Length fields disagree.
std::int64_t contentLength(const HeaderList& headers);

struct ContentRange {
    std::int64_t first = -1;  // -1 for "bytes */N"
    std::int64_t last = -1;
    std::int64_t complete = -1;  // -1 for "/*"
};
// "bytes a-b/N", "bytes a-b/*" or "bytes */N"; nothing when malformed or inconsistent.
std::optional<ContentRange> parseContentRange(std::string_view value);

// The redirect target: the Location value trimmed of white space and resolved against the
// current URL. Nothing when empty or not resolvable.
std::optional<std::string> resolveLocation(const std::string& current, std::string_view location);

// The lower-case scheme of an absolute URL ("" when there is none).
std::string urlScheme(std::string_view url);

}  // namespace engine::web
