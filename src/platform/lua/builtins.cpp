/*
 * Sets up what scripts find ready-made: the native modules behind require, and the "engine"
 * classes for vectors, quaternions, colours, rectangles, matrices, objects, asynchronous
 * operations and protobuf messages. preloadModules only records open functions, and openStruct
 * builds its module from Lua's own string library. registerBuiltins declares the classes one by
 * one, with lambdas for typed members and raw Lua functions where the operand types vary. The
 * helpers before it supply the shared text form and the scaling operators.
 */
#include "platform/lua/builtins.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <google/protobuf/message.h>

#include "platform/engine/async_operation.h"
#include "platform/lua/class.h"
#include "platform/lua/guard.h"
#include "platform/runtime/color.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/rect.h"

extern "C" {
// C linkage is needed here: these open functions come from C libraries, and C++ name mangling
// would keep them from linking.
int luaopen_lpeg(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_mime_core(lua_State* L);
}

namespace lua {

// An open function runs at the first require of its name, so a module that no script asks for
// costs one table entry.
void preloadModules(lua_State* L) {
    static const luaL_Reg modules[] = {{"lpeg", luaopen_lpeg},
                                       {"cjson", luaopen_cjson},
                                       {"cjson.safe", luaopen_cjson_safe},
                                       {"socket.core", luaopen_socket_core},
                                       {"mime.core", luaopen_mime_core},
                                       {"struct", openStruct},
                                       {"pb", openPb},
                                       {nullptr, nullptr}};
    // This registry table is the one package.preload refers to. It is created if absent, so the
    // call works before or after the package library is opened.
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    for (const luaL_Reg* m = modules; m->name; ++m) {
        lua_pushcfunction(L, m->func);
        // The name is one literal key, so "cjson.safe" is a single entry and not a field inside
        // "cjson".
        lua_setfield(L, -2, m->name);
    }
    lua_pop(L, 1);
}

// The string library must be open already, as its functions are taken from the global table
// "string". Formats are therefore those of string.pack.
int openStruct(lua_State* L) {
    lua_createtable(L, 0, 3);
    lua_getglobal(L, "string");
    for (auto [ours, theirs] : {std::pair{"pack", "pack"}, {"unpack", "unpack"}, {"size", "packsize"}}) {
        lua_getfield(L, -1, theirs);
        // The stack holds the new table, string and the function, so -3 is the new table; setfield
        // pops the function, ready for the next round.
        lua_setfield(L, -3, ours);
    }
    lua_pop(L, 1);
    return 1;
}

namespace {

// Joins the parts with ", " inside brackets after the prefix; no parts give the prefix and "()".
std::string text(std::initializer_list<float> parts, const char* prefix = "") {
    std::string out = std::string(prefix) + "(";
    bool first = true;
    for (float f : parts) {
        if (!first) out += ", ";
        out += engine::formatFloat(f);
        first = false;
    }
    return out + ")";
}

// These must stay above scale: argument-dependent lookup searches engine, not this namespace, so
// the template finds them only by ordinary lookup where it is defined. Alpha is scaled along with
// the colour channels.
engine::Color operator*(const engine::Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a * f}; }
engine::Color operator/(const engine::Color& c, float f) { return {c.r / f, c.g / f, c.b / f, c.a / f}; }

// a * s, s * a and a / s for vector-like values.
template <class V>
int scale(lua_State* L, bool divide) {
    return guarded(L, [&] {
        // Lua calls __mul with the operands in written order, so 2 * v arrives with the number
        // first and is computed as v * 2. Division has no such swap: its first operand is read as
        // V even when it is a number.
        if (!divide && lua_type(L, 1) == LUA_TNUMBER) {
            push(L, Stack<V>::get(L, 2) * Stack<float>::get(L, 1));
            return 1;
        }
        V v = Stack<V>::get(L, 1);
        float f = Stack<float>::get(L, 2);
        push(L, divide ? v / f : v * f);
        return 1;
    });
}

template <class V>
int mul(lua_State* L) {
    return scale<V>(L, false);
}
template <class V>
int div(lua_State* L) {
    return scale<V>(L, true);
}

// Expands to two arguments, a getter and a setter, for one property call. The setter takes a
// reference, so it writes to the very object it is handed.
#define FIELD(T, f) [](T& v) { return v.f; }, [](T& v, float x) { v.f = x; }

template <class V>
void arithmetic(Class<V>& c) {
    // Multiplication and division go in as raw functions because the number may stand on either
    // side of a product, which a lambda with fixed parameter types could not take. Two vectors are
    // not multiplied by component: the second operand is read as a float.
    c.meta("__add", [](const V& a, const V& b) { return V(a + b); })
        .meta("__sub", [](const V& a, const V& b) { return V(a - b); })
        .meta("__unm", [](const V& a) { return V(-a); })
        .metaRaw("__mul", &mul<V>)
        .metaRaw("__div", &div<V>)
        .eq();
}

int mulColor(lua_State* L) { return scale<engine::Color>(L, false); }
int divColor(lua_State* L) { return scale<engine::Color>(L, true); }

int mulQuat(lua_State* L) {
    return guarded(L, [L] {
        glm::quat q = Stack<glm::quat>::get(L, 1);
        // A vector on the right is rotated; anything else is read as a quaternion and composed. In
        // a product a * b, the rotation b applies first, then a.
        if (Stack<glm::vec3>::is(L, 2)) push(L, glm::vec3(q * Stack<glm::vec3>::get(L, 2)));
        else push(L, glm::quat(q * Stack<glm::quat>::get(L, 2)));
        return 1;
    });
}

}  // namespace

void registerBuiltins(Vm& vm) {
    Module eng(vm, "engine");
    {
        // The vector classes are named variables because arithmetic takes its class by non-const
        // reference.
        Class<glm::vec2> c(eng, "Vector2");
        c.ctor<>()
            .ctor<float, float>()
            .property("x", FIELD(glm::vec2, x))
            .property("y", FIELD(glm::vec2, y))
            .meta("__tostring", [](const glm::vec2& v) {
                return text({v.x, v.y});
            });
        arithmetic(c);
    }
    {
        Class<glm::vec3> c(eng, "Vector3");
        c.ctor<>()
            .ctor<float, float, float>()
            .property("x", FIELD(glm::vec3, x))
            .property("y", FIELD(glm::vec3, y))
            .property("z", FIELD(glm::vec3, z))
            .meta("__tostring", [](const glm::vec3& v) {
                return text({v.x, v.y, v.z});
            });
        arithmetic(c);
    }
    {
        Class<glm::vec4> c(eng, "Vector4");
        c.ctor<>()
            .ctor<float, float, float, float>()
            .property("x", FIELD(glm::vec4, x))
            .property("y", FIELD(glm::vec4, y))
            .property("z", FIELD(glm::vec4, z))
            .property("w", FIELD(glm::vec4, w))
            .meta("__tostring", [](const glm::vec4& v) {
                return text({v.x, v.y, v.z, v.w});
            });
        arithmetic(c);
    }
    // Scripts pass x, y, z, w while glm's constructor takes w first, hence functions named "New"
    // that reorder. New(0, 0, 0, 1) becomes quat(1, 0, 0, 0), the identity, which is also what
    // New() returns.
    Class<glm::quat>(eng, "Quaternion")
        .staticFn("New", [](float x, float y, float z, float w) { return glm::quat(w, x, y, z); })
        .staticFn("New", [] { return glm::quat(1, 0, 0, 0); })
        .property("x", FIELD(glm::quat, x))
        .property("y", FIELD(glm::quat, y))
        .property("z", FIELD(glm::quat, z))
        .property("w", FIELD(glm::quat, w))
        .metaRaw("__mul", &mulQuat)
        .meta("__tostring",
              [](const glm::quat& q) {
                  return text({q.x, q.y, q.z, q.w});
              })
        .eq();
    // Color does not go through arithmetic: it adds and subtracts by channel in its own lambdas,
    // alpha included, and gets no __unm. The lambdas do no clamping of their own.
    Class<engine::Color>(eng, "Color")
        .ctor<>()
        .ctor<float, float, float>()
        .ctor<float, float, float, float>()
        .property("r", FIELD(engine::Color, r))
        .property("g", FIELD(engine::Color, g))
        .property("b", FIELD(engine::Color, b))
        .property("a", FIELD(engine::Color, a))
        .meta("__add", [](const engine::Color& x,
                          const engine::Color& y) { return engine::Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); })
        .meta("__sub", [](const engine::Color& x,
                          const engine::Color& y) { return engine::Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); })
        .metaRaw("__mul", &mulColor)
        .metaRaw("__div", &divColor)
        .meta("__tostring",
              [](const engine::Color& c) {
                  return text({c.r, c.g, c.b, c.a}, "RGBA");
              })
        .eq();
    // The text form has no prefix, so a rectangle prints like a Vector4 with the same four
    // numbers.
    Class<engine::Rect>(eng, "Rect")
        .ctor<>()
        .staticFn("New",
                  [](float x, float y, float w, float h) {
                      return engine::Rect{x, y, w, h};
                  })
        .property("x", FIELD(engine::Rect, x))
        .property("y", FIELD(engine::Rect, y))
        .property("width", FIELD(engine::Rect, width))
        .property("height", FIELD(engine::Rect, height))
        .meta("__tostring",
              [](const engine::Rect& r) {
                  return text({r.x, r.y, r.width, r.height});
              })
        .eq();
    // Column-major, as the engine's matrices are.
    Class<glm::mat4>(eng, "Matrix4x4")
        .staticReadonly("identity", [] { return glm::mat4(1.f); })
        .readonly("inverse", [](const glm::mat4& m) { return glm::inverse(m); })
        .readonly("transpose", [](const glm::mat4& m) { return glm::transpose(m); })
        .method("MultiplyPoint",
                [](const glm::mat4& m, glm::vec3 p) {
                    glm::vec4 r = m * glm::vec4(p, 1.f);
                    // The perspective divide: a product of (2, 4, 6, 2) gives (1, 2, 3).
                    // MultiplyPoint3x4 leaves it out, so the two agree only where w comes out as
                    // 1. MultiplyVector uses w = 0, which drops the translation.
                    return glm::vec3(r) / r.w;
                })
        .method("MultiplyPoint3x4", [](const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.f)); })
        .method("MultiplyVector", [](const glm::mat4& m, glm::vec3 v) { return glm::vec3(m * glm::vec4(v, 0.f)); })
        .method("GetColumn",
                [](const glm::mat4& m, int i) {
                    // Columns count from 0, unlike Lua's arrays, and column 3 holds the
                    // translation. The test comes first because glm's indexing throws nothing for
                    // a bad index.
                    if (i < 0 || i > 3) throw engine::IndexError("matrix column " + std::to_string(i));
                    return m[i];
                })
        .meta("__mul", [](const glm::mat4& a, const glm::mat4& b) { return glm::mat4(a * b); })
        .eq();
    // No constructor is declared for this class or the two below, so they offer scripts no "New"
    // here; their instances come from the host.
    Class<engine::Object>(eng, "Object")
        .readonly("typeName", [](engine::Object& o) { return o.typeName(); })
        .meta("__tostring", [](engine::Object& o) { return o.toString(); });
    Class<engine::AsyncOperation>(eng, "AsyncOperation")
        .readonly("isDone", &engine::AsyncOperation::isDone)
        .readonly("progress", &engine::AsyncOperation::progress);
    // The lambda for bytes serialises the whole message each time it runs. The result is binary
    // and may contain zero bytes; a message with no fields set gives an empty string.
    Class<google::protobuf::Message>(eng, "ProtoMessage")
        .readonly("name", [](google::protobuf::Message& m) { return m.GetTypeName(); })
        .readonly("bytes", [](google::protobuf::Message& m) { return m.SerializeAsString(); })
        .metaRaw("__index", &indexProto);
}

#undef FIELD

}  // namespace lua
