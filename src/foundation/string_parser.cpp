#include "foundation/string_parser.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"

namespace {

using engine::text::trim;

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// Length of the UTF-8 sequence at s[i] and its UTF-16 units; a malformed byte counts as one unit.
void utf8Step(std::string_view s, size_t i, size_t& bytes, int& units) {
    engine::text::Utf8Step u = engine::text::utf8At(s, i);
    bytes = u.bytes;
    units = u.utf16Units();
}

std::string join(std::initializer_list<float> parts) {
    std::string out;
    for (float f : parts) {
        if (!out.empty()) out += ',';
        out += engine::formatFloat(f);
    }
    return out;
}

std::vector<float> floats(std::string_view text) {
    std::vector<float> out;
    for (auto p : split(text, ',')) out.push_back(StringParser::parseFloat(p));
    return out;
}

}  // namespace

float StringParser::parseFloat(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    if (s == "Infinity") return negative ? -inf : inf;
    if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
    // from_chars would also take "inf" and "nan" spellings, and a second sign.
    if (s.empty() || s.find_first_of("iInN+-") == 0)
        throw engine::FormatError("Input string was not in a correct format.");
    float v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        throw engine::FormatError("Input string was not in a correct format.");
    return negative ? -v : v;
}

int StringParser::parseInt(std::string_view s) {
    s = trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (res.ec == std::errc::result_out_of_range)
        throw engine::FormatError("Value was either too large or too small for an Int32.");
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size())
        throw engine::FormatError("Input string was not in a correct format.");
    return v;
}

int StringParser::WordCount(Text str) {
    if (!str) return 0;
    int count = 0;
    for (size_t i = 0; i < str->size();) {
        size_t bytes;
        int units;
        utf8Step(*str, i, bytes, units);
        i += bytes;
        count += units;
    }
    return count;
}

std::string StringParser::LimitWordCount(std::string_view str, int limit) {
    if (WordCount(str) <= limit) return std::string(str);
    if (limit < 0) throw engine::ArgumentOutOfRangeError("limit must not be negative");
    int count = 0;
    size_t i = 0;
    while (i < str.size()) {
        size_t bytes;
        int units;
        utf8Step(str, i, bytes, units);
        if (count + units > limit) break;
        count += units;
        i += bytes;
    }
    return std::string(str.substr(0, i));
}

std::string StringParser::ToString(const glm::vec2& v) { return join({v.x, v.y}); }
std::string StringParser::ToString(const glm::vec3& v) { return join({v.x, v.y, v.z}); }
std::string StringParser::ToString(const glm::vec4& v) { return join({v.x, v.y, v.z, v.w}); }
std::string StringParser::ToString(const glm::quat& q) { return join({q.x, q.y, q.z, q.w}); }
std::string StringParser::ToString(const engine::Color& c) { return join({c.a, c.r, c.g, c.b}); }
std::string StringParser::ToString(const engine::Rect& r) { return join({r.x, r.y, r.width, r.height}); }

std::optional<std::string> StringParser::ToString(const engine::Value& obj) {
    if (obj.isNil()) return std::nullopt;
    if (obj.is<glm::vec3>()) return ToString(obj.as<glm::vec3>());
    return obj.toString();
}

glm::vec2 StringParser::ParseVector2(Text inFile) {
    if (!inFile) return {0, 0};
    auto parts = split(*inFile, ',');
    if (parts.size() < 2) return {0, 0};
    return {parseFloat(parts[0]), parseFloat(parts[1])};
}

glm::vec3 StringParser::ParseVector3(Text vecString) {
    if (!vecString) return {0, 0, 0};
    auto parts = split(*vecString, ',');
    if (parts.size() != 3) return {0, 0, 0};
    auto f = floats(*vecString);
    return {f[0], f[1], f[2]};
}

glm::vec4 StringParser::ParseVector4(Text inFile) {
    if (!inFile) return {0, 0, 0, 0};
    if (split(*inFile, ',').size() != 4) return {0, 0, 0, 0};
    auto f = floats(*inFile);
    return {f[0], f[1], f[2], f[3]};
}

glm::quat StringParser::ParseQuaternion(Text inFile) {
    if (!inFile || split(*inFile, ',').size() != 4) return glm::quat(0, 0, 0, 0);
    auto f = floats(*inFile);
    return glm::quat(f[3], f[0], f[1], f[2]);  // glm takes w first
}

engine::Color StringParser::ParseColor(Text inFile) {
    if (!inFile) return engine::Color::white();
    auto parts = split(*inFile, ',');
    if (parts.size() < 4) return engine::Color::black();
    engine::Color c;
    c.a = parseFloat(parts[0]);
    c.r = parseFloat(parts[1]);
    c.g = parseFloat(parts[2]);
    c.b = parseFloat(parts[3]);
    return c;
}

engine::Color StringParser::ParseByteColor(Text inFile) {
    if (!inFile) return engine::Color::white();
    auto parts = split(*inFile, ',');
    if (parts.size() < 4) return engine::Color::black();
    engine::Color c;
    c.a = parseFloat(parts[0]) / 255.f;
    c.r = parseFloat(parts[1]) / 255.f;
    c.g = parseFloat(parts[2]) / 255.f;
    c.b = parseFloat(parts[3]) / 255.f;
    return c;
}

engine::Rect StringParser::ParseRect(Text inFile) {
    if (!inFile) return {};
    auto parts = split(*inFile, ',');
    if (parts.size() < 4) return {};
    return {parseFloat(parts[0]), parseFloat(parts[1]), parseFloat(parts[2]), parseFloat(parts[3])};
}

std::vector<int> StringParser::ParseIntArray(Text inFile, char spliter) {
    std::vector<int> out;
    if (!inFile) return out;
    for (auto p : split(*inFile, spliter))
        if (!trim(p).empty()) out.push_back(parseInt(p));
    return out;
}

std::vector<int> StringParser::ParseIntMatrix(Text inFile) {
    std::vector<int> out;
    if (!inFile) return out;
    auto lines = split(*inFile, '\n');
    for (size_t i = lines.size(); i-- > 0;) {
        if (trim(lines[i]).empty()) continue;
        for (auto p : split(lines[i], ' '))
            if (!trim(p).empty()) out.push_back(parseInt(p));
    }
    return out;
}
