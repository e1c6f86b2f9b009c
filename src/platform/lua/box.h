// Host objects inside Lua: every userdata the binding makes is a Box followed, for values, by
// the value itself. A box knows its class and how the object's life is kept:
//   world-owned (scene objects, components, and objects a component owns): a raw pointer plus a
//   life token; using it once the token is dead raises "object destroyed";
//   shared: a shared_ptr that the box keeps alive;
//   value: a copy inside the userdata (vectors, colours, rectangles, records).
// One userdata per live object: boxes of objects are cached by address in a weak table; a cached
// box whose object died is replaced. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <lua.hpp>

#include "platform/engine/engine_object.h"
#include "platform/lua/errors.h"

namespace lua {

// The overloads of one method name: tried in order of registration, first by the number of
// arguments, then by their Lua types or classes.
struct Overloads {
    struct Entry {
        int arity;                    // arguments on the Lua stack, self included
        bool (*matches)(lua_State*);  // the arguments at 1..arity fit
        int fn;                       // index of the bound closure in the VM's overload table
    };
    std::string name;
    std::vector<Entry> entries;
};

// A name a class declares itself: as an instance member (method, static function or property),
// a static property or a metamethod; for methods and static functions, their overloads.
// Plain data, so that the list of them grows by copying bytes.
struct Declared {
    const struct ClassInfo* cls = nullptr;
    std::uint32_t nameAt = 0, nameSize = 0;  // in Registry::declaredNames
    std::uint32_t hash = 0;
    bool member = false;
    bool staticProperty = false;
    bool meta = false;
    Overloads::Entry first{0, nullptr, 0};  // fn 0: none yet
    Overloads* overloads = nullptr;         // from the second overload on
};

// A registered class, per VM.
struct ClassInfo {
    std::string name;  // script name, module included ("UI.UIManager")
    std::type_index type = typeid(void);
    const ClassInfo* base = nullptr;
    void* (*toBase)(void*) = nullptr;  // this class's pointer to the base's
    void (*destroyValue)(void*) = nullptr;
    std::size_t valueSize = 0, valueAlign = 1;
    int metatable = LUA_NOREF;  // registry refs
    int table = LUA_NOREF;      // the class table: methods, statics, "New"
    int getters = LUA_NOREF;
    int setters = LUA_NOREF;
    int staticGetters = LUA_NOREF;
    int staticSetters = LUA_NOREF;
    bool declaresAny = false;                // has an entry in Registry::declared
    std::vector<struct ClassInfo*> derived;  // classes registered with this one as their base
    std::vector<std::string> methods;        // instance methods, inherited ones included
    std::vector<std::string> metas;          // metamethods, inherited ones included
    std::vector<std::string> statics;        // static functions, inherited ones included
    bool hasGetters = false;                 // else instances index the class table directly
    // For classes derived from engine::Object: the shared object of a box (untyped reads).
    std::shared_ptr<void> (*asObject)(const struct Box&) = nullptr;

    bool derivesFrom(const ClassInfo* other) const {
        for (const ClassInfo* c = this; c; c = c->base)
            if (c == other) return true;
        return false;
    }
};

// Marks our userdata beside the metatable's mark.
constexpr std::uint32_t kBoxTag = 0x78426f42;  // "BoBx"

struct Box {
    const ClassInfo* cls = nullptr;
    void* ptr = nullptr;                       // null once finalized
    std::shared_ptr<engine::LifeToken> token;  // world-owned: the owner's life
    std::shared_ptr<void> keep;                // shared: keeps the object alive
    bool inlineValue = false;
    std::uint32_t tag = kBoxTag;

    bool live() const { return ptr && (!token || token->alive); }
};

namespace detail {
int nextTypeId();
}
// A small dense id per C++ type, for the per-VM class table.
template <class T>
int typeId() {
    static const int id = detail::nextTypeId();
    return id;
}

// The classes of one VM.
class Registry {
public:
    ClassInfo* find(int id) const { return id < static_cast<int>(byId_.size()) ? byId_[id] : nullptr; }
    ClassInfo* find(std::type_index t) const {
        auto it = byType_.find(t);
        return it == byType_.end() ? nullptr : it->second;
    }
    template <class T>
    ClassInfo* find() const {
        return find(typeId<T>());
    }
    // Adds a class; a second registration of the same type returns the first.
    ClassInfo* add(int id, std::type_index t, std::string name);

    // The bound closures of methods and static functions by Overloads::Entry::fn: a Lua array
    // (registry ref), so that each needs no registry ref of its own.
    int overloadTable = LUA_NOREF;
    int overloadCount = 0;

    // What each class declares itself, by class and name.
    std::vector<Declared> declared;
    std::vector<std::uint32_t> declaredAt;  // open addressing over declared: index + 1, 0 free
    std::string declaredNames;              // the declared names, one after another
    std::vector<std::unique_ptr<Overloads>> overloads;

private:
    std::vector<ClassInfo*> byId_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::vector<std::unique_ptr<ClassInfo>> classes_;
};

Registry& registry(lua_State* L);

// Registry keys (their addresses): the mark in our metatables and the box cache.
extern const char kBoxKey;
extern const char kCacheKey;

// Our box at idx, or null for anything else (other userdata included): the metatable carries
// our mark and the userdata is large enough and tagged.
Box* toBox(lua_State* L, int idx);

// Pushes a box of the object at p (the pointer as cls's type). cacheKey is the address of the
// whole object, or null for values.
void pushBox(lua_State* L, const ClassInfo* cls, void* p, std::shared_ptr<engine::LifeToken> token,
             std::shared_ptr<void> keep, const void* cacheKey);
// Pushes a new value box of cls with room for the value; returns where to construct it. The box
// reads as empty until emplaceValue has made the value.
void* pushValueBox(lua_State* L, const ClassInfo* cls);
template <class T, class... A>
T* emplaceValue(lua_State* L, const ClassInfo* cls, A&&... a) {
    void* mem = pushValueBox(L, cls);
    T* v = new (mem) T(std::forward<A>(a)...);
    auto* b = static_cast<Box*>(lua_touserdata(L, -1));
    b->ptr = v;
    b->inlineValue = true;
    return v;
}

// The object at idx as cls's type: TypeError for anything that is not a live box of cls or of a
// class derived from it (ObjectDestroyed for a dead one). Never casts foreign userdata.
void* checkBox(lua_State* L, int idx, const ClassInfo* cls, const char* expected);
// Same test without raising: true when checkBox would succeed or the object is merely dead.
bool isBox(lua_State* L, int idx, const ClassInfo* cls);

// Type name of the value at idx for error texts: the class name for our boxes.
std::string typeNameAt(lua_State* L, int idx);

}  // namespace lua
