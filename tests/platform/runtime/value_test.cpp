/*
 * Checks how Value prints, compares and converts, and how the composite formatter lays out its
 * arguments.
 */
#include "platform/runtime/value.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "platform/runtime/format.h"

using engine::Value;

TEST(Value, TextForms) {
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value(), ""},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(std::uint8_t{255}), "255"},
        {Value(std::int8_t{-5}), "-5"},
        {Value(std::int64_t{-9000000000}), "-9000000000"},
        {Value(std::uint64_t{18446744073709551615ull}), "18446744073709551615"},
        {Value(0.1f), "0.1"},
        {Value(0.1), "0.1"},
        {Value(2.0), "2"},
        {Value("text"), "text"},
        {Value(glm::vec3(1, 2.5f, -3)), "(1, 2.5, -3)"},
    };
    // The kind name tells failing rows with the same text apart, such as the float and the double
    // 0.1.
    for (const auto& c : cases) EXPECT_EQ(c.v.toString(), c.text) << c.v.kindName();
}

TEST(Value, WidthsStayDistinct) {
    EXPECT_EQ(Value(std::uint8_t{1}).kind(), Value::Kind::UInt8);
    EXPECT_EQ(Value(std::int32_t{1}).kind(), Value::Kind::Int32);
    // Equality includes the kind, and as<> wants the exact kind even where the number would fit.
    EXPECT_FALSE(Value(std::uint8_t{1}) == Value(std::int32_t{1}));
    EXPECT_THROW(Value(std::int32_t{1}).as<std::uint8_t>(), engine::InvalidCastError);
}

TEST(Value, NumericConversionsAreRangeChecked) {
    EXPECT_EQ(Value(std::uint8_t{200}).toInt64(), 200);
    EXPECT_THROW(Value(std::int32_t{-1}).toUInt64(), engine::InvalidCastError);
    // 2^63 is one past the largest signed 64-bit value; copying the bits would turn it negative.
    EXPECT_THROW(Value(std::uint64_t{1} << 63).toInt64(), engine::InvalidCastError);
    EXPECT_THROW(Value(1e30).toInt64(), engine::InvalidCastError);
    // Text is not parsed, even when it spells a number.
    EXPECT_THROW(Value("1").toDouble(), engine::InvalidCastError);
}

TEST(CompositeFormat, Rules) {
    EXPECT_EQ(engine::format("a{0}b{1}", 1, "x"), "a1bx");
    EXPECT_EQ(engine::format("{{{0}}}", true), "{True}");
    // A positive width pads on the left, a negative one on the right.
    EXPECT_EQ(engine::format("[{0,4}][{0,-4}]", 7), "[   7][7   ]");
    EXPECT_EQ(engine::format("{1}{0}", "a", "b"), "ba");
    // "{2}" is well formed but fails because two arguments give only the indices 0 and 1.
    for (const char* bad : {"{", "}", "{x}", "{2}", "{0", "{0,}"})
        EXPECT_THROW(engine::format(bad, 1, 2), engine::FormatError) << bad;
}
