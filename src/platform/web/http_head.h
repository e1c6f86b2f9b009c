// Parsing of the response header fields that a resumable download acts on, and resolution of a
// redirect target, and the checks of a request's own header fields. The parsers take untrusted
// text and never throw on bad input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::web {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// A CR, LF or NUL in s: no URL or header of a request may carry one.
bool hasLineBreak(std::string_view s);
// ArgumentError "invalid header name" for an empty name or one with a line break or a colon,
// "invalid header value" for a value with a line break.
void checkRequestHeader(const std::string& name, const std::string& value);

// Header text without its leading blanks and its trailing white space and line break.
std::string_view trimHeaderText(std::string_view s);
// A header line "Name: value" as its trimmed name and value; nothing for a line without a colon.
std::optional<std::pair<std::string, std::string>> headerField(std::string_view line);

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
