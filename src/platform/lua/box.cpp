/*
 * Makes and recognises the userdata that carry host objects, and keeps each VM's table of classes.
 * pushBox and pushValueBox build a Box and give it its class's metatable; toBox is the single test
 * that a Lua value is such a box, and checkBox, isBox and typeNameAt rest on it. checkBox reports
 * failure by throwing C++ exceptions, while toBox and isBox just answer.
 */
#include "platform/lua/box.h"

#include <atomic>
#include <cstdint>

#include "platform/lua/vm.h"

namespace lua {

namespace detail {
int nextTypeId() {
    // Ids are shared by the whole process while registries are per VM, so the counter is atomic.
    static std::atomic<int> next{0};
    return next++;
}
}  // namespace detail

extern const char kBoxKey = 0;
extern const char kCacheKey = 1;

ClassInfo* Registry::add(int id, std::type_index t, std::string name) {
    if (ClassInfo* c = find(id)) return c;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::move(name);
    info->type = t;
    ClassInfo* c = info.get();
    classes_.push_back(std::move(info));
    // Ids a VM has not registered stay null: adding id 5 to an empty registry makes six entries,
    // five of them null.
    if (id >= static_cast<int>(byId_.size())) byId_.resize(id + 1, nullptr);
    byId_[id] = c;
    byType_.emplace(t, c);
    return c;
}

Registry& registry(lua_State* L) { return Vm::from(L).classes(); }

Box* toBox(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;  // mt
    int t = lua_rawgetp(L, -1, &kBoxKey);                                                // mt mark
    lua_pop(L, 2);
    // The length is tested before the tag is read, since a shorter userdata would be read past its
    // end.
    if (t != LUA_TLIGHTUSERDATA || lua_rawlen(L, idx) < sizeof(Box)) return nullptr;
    auto* b = static_cast<Box*>(lua_touserdata(L, idx));
    return b->tag == kBoxTag ? b : nullptr;
}

static void setMetatable(lua_State* L, const ClassInfo* cls) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls->metatable);
    lua_setmetatable(L, -2);
}

void pushBox(lua_State* L, const ClassInfo* cls, void* p, std::shared_ptr<engine::LifeToken> token,
             std::shared_ptr<void> keep, const void* cacheKey) {
    luaL_checkstack(L, 4, nullptr);
    if (cacheKey) {
        lua_rawgetp(L, LUA_REGISTRYINDEX, &kCacheKey);
        if (lua_rawgetp(L, -1, cacheKey) == LUA_TUSERDATA) {
            auto* b = static_cast<Box*>(lua_touserdata(L, -1));  // only boxes enter the cache
            // A cached box serves a request for its own class or a base. If it was made as a base
            // and a derived class is asked for now, or its object has died, a new box takes over
            // the cache entry.
            if (b->live() && b->cls->derivesFrom(cls)) {
                lua_remove(L, -2);
                return;
            }
        }
        lua_pop(L, 1);
    }
    new (lua_newuserdatauv(L, sizeof(Box), 0)) Box{cls, p, std::move(token), std::move(keep), false};
    setMetatable(L, cls);
    if (cacheKey) {
        lua_pushvalue(L, -1);
        lua_rawsetp(L, -3, cacheKey);
        lua_remove(L, -2);
    }
}

void* pushValueBox(lua_State* L, const ClassInfo* cls) {
    std::size_t align = cls->valueAlign;
    std::size_t size = sizeof(Box) + align + cls->valueSize;
    auto* raw = static_cast<char*>(lua_newuserdatauv(L, size, 0));
    auto addr = reinterpret_cast<std::uintptr_t>(raw + sizeof(Box));
    // Rounds up to the value's alignment: with align 16, an address ending in 72 becomes 80. The
    // extra align bytes in size leave room for this shift.
    addr = (addr + align - 1) / align * align;
    void* mem = reinterpret_cast<void*>(addr);
    new (raw) Box{cls, nullptr, nullptr, nullptr, false};
    static_cast<Box*>(static_cast<void*>(raw))->ptr = nullptr;
    setMetatable(L, cls);
    (void)mem;
    return mem;
}

void* checkBox(lua_State* L, int idx, const ClassInfo* cls, const char* expected) {
    Box* b = toBox(L, idx);
    if (!b) throw TypeError(std::string(expected) + " expected, got " + typeNameAt(L, idx));
    if (!b->live()) throw ObjectDestroyed();
    void* p = b->ptr;
    const ClassInfo* c = b->cls;
    while (c && c != cls) {
        // Each step converts the pointer too, since a base part may lie at another address than
        // the whole object.
        p = c->base ? c->toBase(p) : nullptr;
        c = c->base;
    }
    if (!c) throw TypeError(std::string(expected) + " expected, got " + b->cls->name);
    return p;
}

bool isBox(lua_State* L, int idx, const ClassInfo* cls) {
    Box* b = toBox(L, idx);
    return b && b->cls->derivesFrom(cls);
}

std::string typeNameAt(lua_State* L, int idx) {
    if (Box* b = toBox(L, idx)) return b->cls->name.empty() ? "event" : b->cls->name;
    return luaL_typename(L, idx);
}

}  // namespace lua
