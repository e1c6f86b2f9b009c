/*
 * Checks the text helpers against literal inputs: trimming, ASCII case folding and decoding one
 * UTF-8 step.
 */
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

TEST(Text, TrimAndLower) {
    EXPECT_EQ(trim(" \t\r\n\v\fa b\f\v\n\r\t "), "a b");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim("xxaxx", "x"), "a");
    EXPECT_EQ(trimStart("  a  "), "a  ");
    EXPECT_EQ(trimEnd("  a  "), "  a");
    // The given set replaces the default whitespace: \r is not in it, so nothing is trimmed.
    EXPECT_EQ(trimStart("\r\na", " \t"), "\r\na");
    EXPECT_EQ(asciiLower("Patch/UI/Login.AB"), "patch/ui/login.ab");
    EXPECT_EQ(asciiLower("\xC3\x84Z"), "\xC3\x84z");  // bytes past ASCII stay
    EXPECT_TRUE(equalsIgnoreCase("Content-Length", "content-LENGTH"));
    EXPECT_TRUE(equalsIgnoreCase("", ""));
    EXPECT_FALSE(equalsIgnoreCase("post", "posts"));
    EXPECT_FALSE(equalsIgnoreCase("\xC3\xA4", "\xC3\x84"));  // only A to Z fold
    EXPECT_FALSE(equalsIgnoreCase("[", "{"));                // 0x5B and 0x7B differ by the case bit
}

// A malformed sequence gives its first byte as the code point and a length of one, so a loop over
// bad text still moves on. "\xE4\xB8" yields 0xE4 with one byte taken, not two.
TEST(Text, Utf8Steps) {
    struct Case {
        std::string text;
        char32_t codePoint;
        std::size_t bytes;
        bool valid;
        // UTF-16 code units: 2 for code points above 0xFFFF, such as 0x1F600, which need a
        // surrogate pair.
        int units;
    } cases[] = {
        {"a", U'a', 1, true, 1},
        {"\xC3\xA9", 0xE9, 2, true, 1},
        {"\xE4\xB8\xAD", 0x4E2D, 3, true, 1},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true, 2},
        {"\x80", 0x80, 1, false, 1},              // a lone continuation byte
        {"\xE4\xB8", 0xE4, 1, false, 1},          // cut short
        {"\xC3(", 0xC3, 1, false, 1},             // continuation missing
        {"\xF8\x88\x80\x80", 0xF8, 1, false, 1},  // no such lead byte
    };
    for (const Case& c : cases) {
        Utf8Step s = utf8At(c.text, 0);
        EXPECT_EQ(s.codePoint, c.codePoint) << c.text;
        EXPECT_EQ(s.bytes, c.bytes) << c.text;
        EXPECT_EQ(s.valid, c.valid) << c.text;
        EXPECT_EQ(s.utf16Units(), c.units) << c.text;
    }
}

}  // namespace
}  // namespace engine::text
