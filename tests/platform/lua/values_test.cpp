// Conversions between Lua values and C++ types, through the real VM.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/lua/class.h"
#include "platform/lua/ref.h"
#include "platform/lua/vm.h"

namespace {

// Evaluates a Lua expression and converts it with Stack<T>::get; the error text on failure.
template <class T>
std::string convert(lua::Vm& vm, const std::string& expr, T* out = nullptr) {
    // Evaluates the expression in Lua, then converts the result in C++, so literals get the
    // subtype Lua gives them ('1e9' is a float, '255' an integer). An empty return means success.
    // Only a TypeError from the conversion becomes text; a mistake in expr itself throws out of
    // doString.
    lua_State* L = vm.state();
    vm.doString("__v = " + expr);
    lua_getglobal(L, "__v");
    std::string err;
    try {
        T v = lua::get<T>(L, -1);
        // Written only on success, so a caller's initial value survives a refused conversion.
        if (out) *out = v;
    } catch (const lua::TypeError& e) {
        err = e.what();
    }
    // Reached with or without a TypeError, which keeps the Lua stack level over many calls on one
    // Vm.
    lua_pop(L, 1);
    return err;
}

struct Case {
    const char* expr;
    // Whether the conversion is expected to succeed.
    bool ok;
};

template <class T>
void checkTable(lua::Vm& vm, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        std::string err = convert<T>(vm, c.expr);
        EXPECT_EQ(err.empty(), c.ok) << c.expr << " -> " << err;
    }
}

TEST(LuaValues, IntegerWidthsAreRangeChecked) {
    lua::Vm vm;
    // A float passes when it holds a whole number in range (255.0), but 1.5 and NaN do not. The
    // string '7' is refused, although Lua arithmetic would accept it.
    checkTable<std::uint8_t>(vm, {{"0", true},
                                  {"255", true},
                                  {"256", false},
                                  {"300", false},
                                  {"-1", false},
                                  {"255.0", true},
                                  {"1.5", false},
                                  {"0/0", false},
                                  {"'7'", false},
                                  {"nil", false},
                                  {"{}", false},
                                  {"true", false}});
    checkTable<std::int8_t>(vm, {{"-128", true}, {"127", true}, {"128", false}, {"-129", false}, {"2.5", false}});
    checkTable<std::int16_t>(vm, {{"-32768", true}, {"32767", true}, {"32768", false}, {"-32769", false}});
    checkTable<std::uint16_t>(vm, {{"65535", true}, {"65536", false}, {"-1", false}});
    // Lua's >> is a logical shift, so the first expression is 2^63 / 2^32 = 2147483648, one above
    // the int32 maximum.
    checkTable<std::int32_t>(vm, {{"math.mininteger >> 32 | 0", false},
                                  {"-2147483648", true},
                                  {"2147483647", true},
                                  {"2147483648", false},
                                  {"-2147483649", false},
                                  {"1e9", true},
                                  {"1/0", false},
                                  {"'12'", false}});
    checkTable<std::uint32_t>(vm, {{"4294967295", true}, {"4294967296", false}, {"-1", false}});
    // '^' always yields a float. 2^63 is one past the int64 maximum and is refused, while -2^63 is
    // exactly the minimum and passes.
    checkTable<std::int64_t>(vm, {{"math.maxinteger", true},
                                  {"math.mininteger", true},
                                  {"2^63", false},
                                  {"-2^63", true},
                                  {"0.5", false},
                                  {"0/0", false},
                                  {"nil", false}});
    // Lua integers are taken by their bits, so -1 passes as 2^64 - 1. Floats are taken by value:
    // 2^63 fits, 2^64 and -1.0 do not.
    checkTable<std::uint64_t>(vm, {{"0", true}, {"-1", true}, {"2^63", true}, {"2^64", false}, {"-1.0", false}});
    // NaN is a valid float here, unlike for the integer types.
    checkTable<float>(vm, {{"1.5", true}, {"3", true}, {"0/0", true}, {"'1'", false}, {"nil", false}});
    // Lua's truthiness is not applied: nil and 0 are errors, not false and true.
    checkTable<bool>(vm, {{"true", true}, {"false", true}, {"nil", false}, {"0", false}});
    checkTable<std::string>(vm, {{"'x'", true}, {"12", false}, {"nil", false}});
}

TEST(LuaValues, ErrorTextNamesTheWidthAndTheValue) {
    lua::Vm vm;
    // For a number the text shows the value, for anything else the Lua type name.
    EXPECT_EQ(convert<std::uint8_t>(vm, "300"), "uint8 expected, got 300");
    EXPECT_EQ(convert<std::int32_t>(vm, "1.5"), "int32 expected, got 1.5");
    EXPECT_EQ(convert<std::int32_t>(vm, "'3'"), "int32 expected, got string");
}

TEST(LuaValues, UInt64RoundTripsBitForBit) {
    lua::Vm vm;
    lua_State* L = vm.state();
    // Nothing set, only the top bit, and all bits: the last two are negative as Lua integers.
    for (std::uint64_t v : {std::uint64_t{0}, std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()}) {
        lua::push(L, v);
        EXPECT_EQ(lua::get<std::uint64_t>(L, -1), v);
        lua_pop(L, 1);
    }
    // 2^63 reads negative in Lua; math.ult orders it above 1.
    lua::push(L, std::uint64_t{1} << 63);
    lua_setglobal(L, "big");
    auto r = vm.doString("return big < 0, math.ult(1, big)");
    EXPECT_EQ(r.at(0), engine::Value(true));
    EXPECT_EQ(r.at(1), engine::Value(true));
    std::uint64_t max = 0;
    // The integer -1 has all 64 bits set, which read as unsigned is the maximum.
    EXPECT_EQ(convert<std::uint64_t>(vm, "-1", &max), "");
    EXPECT_EQ(max, std::numeric_limits<std::uint64_t>::max());
}

TEST(LuaValues, BytesKeepNuls) {
    lua::Vm vm;
    lua_State* L = vm.state();
    engine::Bytes b{'a', 0, 'b', 0};
    lua::push(L, b);
    lua_setglobal(L, "b");
    // Lua's byte positions start at 1, so byte(2) is the first NUL; a length of 4 shows that
    // nothing was cut there.
    EXPECT_EQ(vm.doString("return #b, b:byte(2)"), (engine::ValueList{std::int64_t{4}, std::int64_t{0}}));
    engine::Bytes back;
    EXPECT_EQ(convert<engine::Bytes>(vm, "'x\\0y'", &back), "");
    EXPECT_EQ(back, (engine::Bytes{'x', 0, 'y'}));
}

TEST(LuaValues, UntypedValues) {
    lua::Vm vm;
    // The nil in the middle must keep its place, or the later results would shift; hence the size
    // check before indexing.
    auto r = vm.doString("return 3, 2.5, 'é\\0', true, nil, {1, {2, 'x'}}, {}, engine.Vector3.New(1, 2, 3)");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0], engine::Value(std::int64_t{3}));
    EXPECT_EQ(r[1], engine::Value(2.5));
    // The accented letter takes two bytes in UTF-8, and the NUL makes three.
    EXPECT_EQ(r[2], engine::Value(std::string("é\0", 3)));
    EXPECT_EQ(r[3], engine::Value(true));
    EXPECT_TRUE(r[4].isNil());
    EXPECT_EQ(r[5], engine::Value(engine::ValueList{std::int64_t{1}, engine::ValueList{std::int64_t{2}, "x"}}));
    // An empty table could be a list or a record; it converts to an empty list.
    EXPECT_EQ(r[6], engine::Value(engine::ValueList{}));
    EXPECT_EQ(r[7], engine::Value(glm::vec3(1, 2, 3)));

    // A table with names is a script table, a function a script function.
    r = vm.doString("return {a = 1}, print");
    EXPECT_EQ(r[0].kind(), engine::Value::Kind::Script);
    EXPECT_EQ(r[1].kind(), engine::Value::Kind::Script);
    EXPECT_TRUE(r[1].as<engine::ScriptRef>()->valid());

    // Host values go in and come back the same.
    engine::Value list(engine::ValueList{std::uint8_t{7}, "s", 1.5f, engine::Bytes{0, 1}});
    // Neither deep nor inner exists yet, so the dotted name has to create both tables on the way.
    vm.setGlobal("deep.inner.list", list);
    r = vm.doString("return deep.inner.list[1], deep.inner.list[2], deep.inner.list[3], #deep.inner.list[4]");
    // Types widen on the way through Lua: uint8 7 returns as int64, float 1.5 as double (exact in
    // both), and the two bytes arrive as a string of length 2.
    EXPECT_EQ(r, (engine::ValueList{std::int64_t{7}, "s", 1.5, std::int64_t{2}}));
}

TEST(LuaValues, BadListsAreRefused) {
    lua::Vm vm;
    // In turn: a hole, a table containing itself, 41 nested tables, and a list that does not start
    // at 1. The second would recurse without end if nothing bounded the conversion.
    for (const char* code : {"return {1, nil, 3}", "local t = {1}; t[2] = t; return t",
                             "local t = {} for i = 1, 40 do t = {t} end return t", "return {[2] = 1}"}) {
        EXPECT_THROW(vm.doString(code), lua::TypeError) << code;
    }
}

}  // namespace
