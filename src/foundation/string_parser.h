// StringParser: short comma-separated texts of vectors, rotations, colours and rectangles, lists
// and grids of integers, and text lengths in UTF-16 units.
//
// Floats are written in their shortest round-trip form and read back exactly, independent of the
// locale. A part that is not a number (or out of range) raises engine::FormatError. A null text
// is std::nullopt. Static and stateless.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/runtime/color.h"
#include "platform/runtime/rect.h"
#include "platform/runtime/value.h"

class StringParser {
public:
    using Text = std::optional<std::string_view>;

    // Number of UTF-16 units (0 for null).
    static int WordCount(Text str);
    // The first `limit` UTF-16 units when longer; a surrogate pair is never split (the cut falls
    // before it). ArgumentOutOfRangeError for a negative limit on a longer text.
    static std::string LimitWordCount(std::string_view str, int limit);

    static std::string ToString(const glm::vec2& v);
    static std::string ToString(const glm::vec3& v);
    static std::string ToString(const glm::vec4& v);
    static std::string ToString(const glm::quat& q);
    // a,r,g,b: alpha first.
    static std::string ToString(const engine::Color& c);
    static std::string ToString(const engine::Rect& r);
    // Null for nil; a three-component vector in its text form above; anything else in the
    // value's own text form.
    static std::optional<std::string> ToString(const engine::Value& obj);

    static glm::vec2 ParseVector2(Text inFile);
    static glm::vec3 ParseVector3(Text vecString);
    static glm::vec4 ParseVector4(Text inFile);
    // The all-zero quaternion (not the identity) unless exactly four parts.
    static glm::quat ParseQuaternion(Text inFile);
    // White for null, black for fewer than four parts.
    static engine::Color ParseColor(Text inFile);
    static engine::Color ParseByteColor(Text inFile);
    static engine::Rect ParseRect(Text inFile);

    static std::vector<int> ParseIntArray(Text inFile, char spliter);
    // Lines from the last to the first, each left to right, in one flat list.
    static std::vector<int> ParseIntMatrix(Text inFile);

    // One number as these texts hold it (white space around it allowed).
    static float parseFloat(std::string_view s);
    static int parseInt(std::string_view s);
};
