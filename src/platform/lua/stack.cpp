/*
 * Moves untyped engine::Value trees between C++ and the Lua stack, and words the conversion errors
 * that the Stack<T> templates throw. pushValue and getValue are the entry points, and each starts
 * a recursion: push with pushList one way, get with getTable the other. Simple kinds go through
 * the typed conversions, lists are copied item by item, and what has no value form of its own
 * travels as a reference into the VM. Both directions refuse lists nested deeper than kMaxDepth.
 */
#include "platform/lua/stack.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <google/protobuf/message.h>

#include "platform/lua/ref.h"

namespace lua {

namespace detail {

void typeError(lua_State* L, int idx, const char* expected) {
    throw TypeError(std::string(expected) + " expected, got " + typeNameAt(L, idx));
}

// Prints the number itself, since its type would not explain the refusal: 300 read as uint8 gives
// "uint8 expected, got 300". The value at idx must be a number, which the integer Stack<T>::get
// checks before calling.
void rangeError(lua_State* L, int idx, const char* expected) {
    char buf[64];
    if (lua_isinteger(L, idx)) std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(lua_tointeger(L, idx)));
    else std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(lua_tonumber(L, idx)));
    throw TypeError(std::string(expected) + " expected, got " + buf);
}

}  // namespace detail

namespace {

constexpr int kMaxDepth = 32;

void pushList(lua_State* L, const engine::ValueList& list, int depth);

void push(lua_State* L, const engine::Value& v, int depth) {
    using K = engine::Value::Kind;
    // Each enclosing list keeps its table on the stack while its items are pushed, so room is
    // asked for again at every level.
    luaL_checkstack(L, 3, nullptr);
    const auto& s = v.storage();
    switch (v.kind()) {
        case K::Nil: lua_pushnil(L); break;
        case K::Bool: lua_pushboolean(L, std::get<bool>(s)); break;
        case K::Int8: lua_pushinteger(L, std::get<std::int8_t>(s)); break;
        case K::UInt8: lua_pushinteger(L, std::get<std::uint8_t>(s)); break;
        case K::Int16: lua_pushinteger(L, std::get<std::int16_t>(s)); break;
        case K::UInt16: lua_pushinteger(L, std::get<std::uint16_t>(s)); break;
        case K::Int32: lua_pushinteger(L, std::get<std::int32_t>(s)); break;
        case K::UInt32: lua_pushinteger(L, std::get<std::uint32_t>(s)); break;
        case K::Int64: lua_pushinteger(L, std::get<std::int64_t>(s)); break;
        // The cast keeps the bits, so 2^64-1 arrives as -1.
        case K::UInt64: lua_pushinteger(L, static_cast<lua_Integer>(std::get<std::uint64_t>(s))); break;
        case K::Float: lua_pushnumber(L, std::get<float>(s)); break;
        case K::Double: lua_pushnumber(L, std::get<double>(s)); break;
        case K::String: Stack<std::string>::push(L, std::get<std::string>(s)); break;
        case K::Bytes: Stack<engine::Bytes>::push(L, std::get<engine::Bytes>(s)); break;
        case K::Vector2: Stack<glm::vec2>::push(L, std::get<glm::vec2>(s)); break;
        case K::Vector3: Stack<glm::vec3>::push(L, std::get<glm::vec3>(s)); break;
        case K::Vector4: Stack<glm::vec4>::push(L, std::get<glm::vec4>(s)); break;
        case K::UInt64List: Stack<std::vector<std::uint64_t>>::push(L, std::get<std::vector<std::uint64_t>>(s)); break;
        case K::List: pushList(L, *v.list(), depth + 1); break;
        // The box shares ownership, so the message can outlive the C++ value it came from; a null
        // pointer becomes nil.
        case K::Proto: detail::pushShared(L, *v.proto()); break;
        case K::Object: detail::pushShared(L, std::get<engine::ObjectPtr>(s)); break;
        case K::Script: {
            // A reference means something only in the VM that made it, so the two lives are
            // compared. One from another VM, or a script reference that is no Ref, becomes nil.
            auto* ref = dynamic_cast<const Ref*>(std::get<engine::ScriptRef>(s).get());
            if (ref && ref->life() == Vm::from(L).life()) ref->push(L);
            else lua_pushnil(L);
            break;
        }
    }
}

void pushList(lua_State* L, const engine::ValueList& list, int depth) {
    // push enters the outermost list with depth 1, so 32 levels pass and the 33rd throws.
    if (depth > kMaxDepth) throw TypeError("list nested too deep");
    lua_createtable(L, static_cast<int>(list.size()), 0);
    for (size_t k = 0; k < list.size(); ++k) {
        push(L, list[k], depth);
        // Lua counts from 1, so item 0 goes to key 1. A Nil item leaves its key unset.
        lua_rawseti(L, -2, static_cast<lua_Integer>(k + 1));
    }
}

// A plain table whose keys are exactly 1..n reads as a List; other tables stay script tables.
engine::Value get(lua_State* L, int i, std::vector<const void*>& path);

// Decides between copying a table as a List and keeping it by reference as a Table. i must be
// absolute, because keys and items are pushed above it. An empty table ends with count and max
// both 0 and reads as an empty List.
engine::Value getTable(lua_State* L, int i, std::vector<const void*>& path) {
    // A copy would lose the metatable, so such a table stays a reference.
    if (lua_getmetatable(L, i)) {
        lua_pop(L, 1);
        return engine::Value(engine::ScriptRef(std::make_shared<Table>(L, i)));
    }
    lua_Integer count = 0, max = 0;
    bool sequence = true;
    lua_pushnil(L);
    while (lua_next(L, i)) {
        // Only the key matters here, and it has to be on top for the next lua_next.
        lua_pop(L, 1);
        if (!lua_isinteger(L, -1) || lua_tointeger(L, -1) < 1) {
            sequence = false;
            // Leaving early skips the last lua_next, which would have taken the key off, so it is
            // popped by hand.
            lua_pop(L, 1);
            break;
        }
        ++count;
        max = std::max(max, lua_tointeger(L, -1));
    }
    if (!sequence) return engine::Value(engine::ScriptRef(std::make_shared<Table>(L, i)));
    // The keys are distinct integers from 1 up, so count equals max only for exactly 1..n. Keys 1,
    // 2 and 4 give count 3 and max 4, and throw.
    if (count != max) throw TypeError("list with holes");
    const void* self = lua_topointer(L, i);
    // path holds only the lists now being read, outermost first. A table inside itself is caught
    // here, while one that appears twice side by side is simply copied twice.
    for (const void* p : path)
        if (p == self) throw TypeError("cyclic list");
    if (static_cast<int>(path.size()) >= kMaxDepth) throw TypeError("list nested too deep");
    path.push_back(self);
    engine::ValueList out;
    out.reserve(static_cast<size_t>(count));
    luaL_checkstack(L, 2, nullptr);
    for (lua_Integer k = 1; k <= count; ++k) {
        lua_rawgeti(L, i, k);
        try {
            out.push_back(get(L, lua_gettop(L), path));
        } catch (...) {
            // Takes the item off so that the error leaves the stack level. path is not unwound, as
            // getValue drops it with the error.
            lua_pop(L, 1);
            throw;
        }
        lua_pop(L, 1);
    }
    path.pop_back();
    return engine::Value(std::move(out));
}

engine::Value get(lua_State* L, int i, std::vector<const void*>& path) {
    i = lua_absindex(L, i);
    switch (lua_type(L, i)) {
        case LUA_TNONE:
        case LUA_TNIL: return {};
        case LUA_TBOOLEAN: return engine::Value(static_cast<bool>(lua_toboolean(L, i)));
        case LUA_TNUMBER:
            // The number's form in Lua decides: 3 reads as Int64 and 3.0 as Double.
            if (lua_isinteger(L, i)) return engine::Value(static_cast<std::int64_t>(lua_tointeger(L, i)));
            return engine::Value(static_cast<double>(lua_tonumber(L, i)));
        case LUA_TSTRING: return engine::Value(Stack<std::string>::get(L, i));
        case LUA_TTABLE: return getTable(L, i, path);
        case LUA_TFUNCTION: return engine::Value(engine::ScriptRef(std::make_shared<Function>(L, i)));
        case LUA_TUSERDATA:
            // A box that is not live skips all these tests and is kept as a plain Ref.
            if (Box* b = toBox(L, i); b && b->live()) {
                Registry& reg = registry(L);
                if (isBox(L, i, reg.find<glm::vec2>())) return engine::Value(*static_cast<glm::vec2*>(b->ptr));
                if (isBox(L, i, reg.find<glm::vec3>())) return engine::Value(*static_cast<glm::vec3*>(b->ptr));
                if (isBox(L, i, reg.find<glm::vec4>())) return engine::Value(*static_cast<glm::vec4*>(b->ptr));
                // Without keep there is no ownership to share, so such a message goes on to the
                // test below.
                if (const ClassInfo* m = reg.find<google::protobuf::Message>(); m && isBox(L, i, m) && b->keep)
                    return engine::Value(Stack<engine::ProtoPtr>::get(L, i));
                if (b->cls->asObject)
                    if (auto o = b->cls->asObject(*b))
                        return engine::Value(std::static_pointer_cast<engine::Object>(o));
            }
            [[fallthrough]];
        default: return engine::Value(engine::ScriptRef(std::make_shared<Ref>(L, i)));
    }
}

}  // namespace

void pushValue(lua_State* L, const engine::Value& v) { push(L, v, 0); }

engine::Value getValue(lua_State* L, int i) {
    std::vector<const void*> path;
    return get(L, i, path);
}

}  // namespace lua
