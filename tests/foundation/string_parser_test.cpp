/*
 * Pins the text forms of vectors, colours, rectangles, quaternions and integer lists by
 * formatting, parsing or both. Null text and too few parts give a default value, whereas a part
 * that is not a number raises FormatError. Number texts must not depend on the process locale,
 * which one test switches and puts back.
 */
#include "foundation/string_parser.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "support/temp_dir.h"

using engine::Color;
using engine::Rect;

namespace {

// A locale with a decimal comma, compiled into a folder of the test's own when the machine has
// none installed (the locale sources come with Debian's "locales" package).
bool useCommaLocale() {
    // On success the whole process stays in the comma locale, so the caller has to restore the old
    // one.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return true;
    // Both statics matter: the folder lasts until the program ends, so the compiled locale stays
    // loadable, and localedef runs at most once. Its exit status is not consulted, as the
    // setlocale call after LOCPATH is set gives the verdict.
    static const testsupport::TempDir dir;
    static const int compiled =
        std::system(("localedef -c -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8") + " >/dev/null 2>&1").c_str());
    (void)compiled;
    ::setenv("LOCPATH", dir.str().c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(StringParser, FloatsRoundTripExactlyWhateverTheLocale) {
    // A locale with a decimal comma must not change the texts.
    const char* old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string it returned.
    std::string saved = old ? old : "C";
    ASSERT_TRUE(useCommaLocale());
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // Raw 32-bit patterns can reach subnormals, infinities and both signs, and the fixed seed
        // repeats the same ones on each run.
        std::uint32_t bits = rng();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // NaN has many bit patterns, which the bitwise comparison below would tell apart; it is
        // checked with isnan after the loops.
        if (std::isnan(f)) continue;
        glm::vec3 v(f, -f, f * 0.5f);
        glm::vec3 back = StringParser::ParseVector3(StringParser::ToString(v));
        // memcmp sees the sign of zero, which `==` would ignore.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << StringParser::ToString(v);
    }
    for (float f : {0.1f, -0.f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        float back = StringParser::ParseVector2(StringParser::ToString(glm::vec2(f, 0))).x;
        EXPECT_EQ(std::memcmp(&back, &f, sizeof f), 0) << f;
    }
    EXPECT_EQ(StringParser::ToString(glm::vec2(0.1f, -2.5f)), "0.1,-2.5");
    EXPECT_TRUE(std::isnan(StringParser::parseFloat("NaN")));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(StringParser, TextFormsAndTheirReaders) {
    Color c{0.25f, 0.5f, 0.75f, 0.125f};
    EXPECT_EQ(StringParser::ToString(c), "0.125,0.25,0.5,0.75");  // alpha first
    EXPECT_EQ(StringParser::ParseColor(StringParser::ToString(c)), c);

    Rect r{1, 2, 3, 4};
    EXPECT_EQ(StringParser::ToString(r), "1,2,3,4");
    EXPECT_EQ(StringParser::ParseRect("1,2,3,4"), r);

    glm::quat q(4, 1, 2, 3);  // w first in glm
    // The text order is x, y, z, w, so the w of 4 moves to the end.
    EXPECT_EQ(StringParser::ToString(q), "1,2,3,4");
    EXPECT_EQ(StringParser::ParseQuaternion("1,2,3,4"), q);
    EXPECT_EQ(StringParser::ToString(glm::vec4(1, 2, 3, 4)), "1,2,3,4");
    EXPECT_EQ(StringParser::ParseVector4(" 1 , +2,3e0,4 "), glm::vec4(1, 2, 3, 4));
    // Alpha comes first here too, and each part is divided by 255: 51 / 255 = 0.2 for green.
    EXPECT_EQ(StringParser::ParseByteColor("255,0,51,255"), (Color{0, 0.2f, 1, 1}));
}

TEST(StringParser, PartCountRules) {
    using V2 = glm::vec2;
    using V3 = glm::vec3;
    using V4 = glm::vec4;
    const glm::quat zeroQ(0, 0, 0, 0);
    std::nullopt_t null = std::nullopt;

    EXPECT_EQ(StringParser::ParseVector2(null), V2(0, 0));
    EXPECT_EQ(StringParser::ParseVector2("5"), V2(0, 0));
    EXPECT_EQ(StringParser::ParseVector2("1,2,3"), V2(1, 2));  // first two used

    EXPECT_EQ(StringParser::ParseVector3(null), V3(0, 0, 0));
    EXPECT_EQ(StringParser::ParseVector3("1,2"), V3(0, 0, 0));
    EXPECT_EQ(StringParser::ParseVector3("1,2,3,4"), V3(0, 0, 0));  // exactly three
    EXPECT_EQ(StringParser::ParseVector3("1,2,3"), V3(1, 2, 3));

    EXPECT_EQ(StringParser::ParseVector4(null), V4(0, 0, 0, 0));
    EXPECT_EQ(StringParser::ParseVector4("1,2,3,4,5"), V4(0, 0, 0, 0));

    EXPECT_EQ(StringParser::ParseQuaternion(null), zeroQ);
    EXPECT_EQ(StringParser::ParseQuaternion("1,2,3"), zeroQ);  // not the identity

    // No text gives white but too few parts give black, so the two cases must stay apart.
    EXPECT_EQ(StringParser::ParseColor(null), Color::white());
    EXPECT_EQ(StringParser::ParseColor("1,1,1"), Color::black());
    EXPECT_EQ(StringParser::ParseColor("1,0.5,0.25,0,9"), (Color{0.5f, 0.25f, 0, 1}));  // extra ignored
    EXPECT_EQ(StringParser::ParseByteColor(null), Color::white());

    EXPECT_EQ(StringParser::ParseRect(null), Rect{});
    EXPECT_EQ(StringParser::ParseRect("1,2,3"), Rect{});
}

TEST(StringParser, BadNumbersAreFormatErrors) {
    // Each text has three parts and so passes the part count, which would otherwise return zeros
    // without an error. Lower-case `inf` and `nan` are refused although `NaN` and written
    // infinities can be read, and 1e99 is beyond the range of float.
    for (const char* bad : {"1,x,3", "1,,3", "1,inf,3", "1,nan,3", "1,--2,3", "1,1e99,3", "1,0x10,3"})
        EXPECT_THROW(StringParser::ParseVector3(bad), engine::FormatError) << bad;
    EXPECT_THROW(StringParser::ParseIntArray("1,2.5", ','), engine::FormatError);
    EXPECT_THROW(StringParser::ParseIntArray("99999999999", ','), engine::FormatError);
}

TEST(StringParser, IntegerListsAndGrids) {
    using L = std::vector<int>;
    EXPECT_EQ(StringParser::ParseIntArray(std::nullopt, ','), L{});
    // Empty and blank pieces are skipped rather than read as 0, and a space after a number or a
    // leading plus sign is accepted.
    EXPECT_EQ(StringParser::ParseIntArray("1,,2, ,-3 ,+4", ','), (L{1, 2, -3, 4}));
    EXPECT_EQ(StringParser::ParseIntArray("7|8", '|'), (L{7, 8}));
    // Lines come out last first while the numbers within a line keep their order, so the rows 1 2
    // and 3 4 become 3, 4, 1, 2.
    EXPECT_EQ(StringParser::ParseIntMatrix("1 2\n3 4"), (L{3, 4, 1, 2}));
    EXPECT_EQ(StringParser::ParseIntMatrix("1  2\r\n\n  \n3\t 4\n"), (L{3, 4, 1, 2}));
    EXPECT_EQ(StringParser::ParseIntMatrix(std::nullopt), L{});
}

TEST(StringParser, LengthsCountUtf16Units) {
    EXPECT_EQ(StringParser::WordCount(std::nullopt), 0);
    EXPECT_EQ(StringParser::WordCount("a b c"), 5);
    EXPECT_EQ(StringParser::WordCount("棋手好"), 3);
    EXPECT_EQ(StringParser::WordCount("a😀"), 3);        // a surrogate pair is two units
    EXPECT_EQ(StringParser::WordCount("\xff\xfe"), 2);  // malformed bytes count one each

    EXPECT_EQ(StringParser::LimitWordCount("hello", 3), "hel");
    EXPECT_EQ(StringParser::LimitWordCount("hello", 9), "hello");
    EXPECT_EQ(StringParser::LimitWordCount("棋手好", 2), "棋手");
    EXPECT_EQ(StringParser::LimitWordCount("a😀b", 2), "a");  // the pair is not split
    // One unit for `a` and two for the pair fill the limit of 3 exactly.
    EXPECT_EQ(StringParser::LimitWordCount("a😀b", 3), "a😀");
    EXPECT_THROW(StringParser::LimitWordCount("abc", -1), engine::ArgumentOutOfRangeError);
}

TEST(StringParser, ObjectToString) {
    EXPECT_EQ(StringParser::ToString(engine::Value()), std::nullopt);
    EXPECT_EQ(StringParser::ToString(engine::Value(glm::vec3(1, 2, 3))), "1,2,3");
    engine::Value v4(glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(StringParser::ToString(v4), v4.toString());  // the value's own form
    EXPECT_EQ(StringParser::ToString(engine::Value(std::int32_t{42})), "42");
}

}  // namespace
