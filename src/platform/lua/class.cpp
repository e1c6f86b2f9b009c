#include "platform/lua/class.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <exception>

// Stack comments show the stack's top after the line: "t k v" is ..., t, k, v.

namespace lua {

namespace {

// Asserts, on every way out of a scope, that the stack is as high as expected (an error
// unwinding through the scope leaves it as it is).
class Height {
public:
    Height(lua_State* L, int change) : L_(L), expected_(lua_gettop(L) + change) {}
    ~Height() { assert(lua_gettop(L_) == expected_ || std::uncaught_exceptions() > 0); }
    Height(const Height&) = delete;
    Height& operator=(const Height&) = delete;

private:
    lua_State* L_;
    int expected_;
};

void pushRef(lua_State* L, int ref) { lua_rawgeti(L, LUA_REGISTRYINDEX, ref); }

// Member tables start with room for a few names: most classes get some, and growing a table
// from nothing rehashes it at every power of two on the way.
constexpr int kFirstFields = 4;

int newTable(lua_State* L, int fields = 0) {
    lua_createtable(L, 0, fields);          // t
    return luaL_ref(L, LUA_REGISTRYINDEX);  //
}

// Walks a dotted path from the table at the top, making missing tables; the last one takes the
// first one's place.
void descend(lua_State* L, std::string_view path) {
    assert(lua_istable(L, -1));
    Height height(L, 0);
    while (!path.empty()) {
        auto dot = path.find('.');
        const std::string_view part = path.substr(0, dot);
        path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
        lua_pushlstring(L, part.data(), part.size());  // t part
        if (lua_rawget(L, -2) != LUA_TTABLE) {         // t child
            lua_pop(L, 1);                             // t
            lua_newtable(L);                           // t child
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);  // t child part child
            lua_rawset(L, -4);     // t child
        }
        lua_remove(L, -2);  // child
    }
}

// A box's object goes with the box; a box finalized and then reached again reads as destroyed.
int gcBox(lua_State* L) {
    Box* b = toBox(L, 1);
    if (!b) return 0;
    if (b->ptr && b->inlineValue && b->cls->destroyValue) b->cls->destroyValue(b->ptr);
    b->ptr = nullptr;
    b->inlineValue = false;
    b->token.reset();
    b->keep.reset();
    return 0;
}

int tostringBox(lua_State* L) {
    Box* b = toBox(L, 1);
    if (!b) lua_pushliteral(L, "userdata");
    else if (!b->live()) lua_pushfstring(L, "%s: destroyed", b->cls->name.c_str());
    else lua_pushfstring(L, "%s: %p", b->cls->name.c_str(), b->ptr);
    return 1;
}

// Instances: methods (the class table), then properties (getters); flattened over the bases.
int indexBox(lua_State* L) {
    lua_settop(L, 2);                                              // obj key
    lua_pushvalue(L, 2);                                           // obj key key
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;  // obj key method
    lua_pop(L, 1);                                                 // obj key
    lua_pushvalue(L, 2);                                           // obj key key
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL) {          // obj key getter
        lua_pushvalue(L, 1);                                       // obj key getter obj
        lua_call(L, 1, 1);                                         // obj key value
    }
    return 1;
}

int newindexBox(lua_State* L) {
    lua_settop(L, 3);  // obj key v
    if (lua_istable(L, lua_upvalueindex(1))) {
        lua_pushvalue(L, 2);                                   // obj key v key
        if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TNIL) {  // obj key v setter
            lua_pop(L, 1);                                     // obj key v
        } else {
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);  // obj key v setter obj v
            lua_call(L, 2, 0);    // obj key v
            return 0;
        }
    }
    Box* b = toBox(L, 1);
    return luaL_error(L, "%s has no property '%s'", b ? b->cls->name.c_str() : "userdata",
                      luaL_tolstring(L, 2, nullptr));
}

int indexStatic(lua_State* L) {
    lua_settop(L, 2);  // cls key
    if (!lua_istable(L, lua_upvalueindex(1))) return 0;
    lua_pushvalue(L, 2);                                 // cls key key
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL)  // cls key getter
        lua_call(L, 0, 1);                               // cls key value
    return 1;
}

int newindexStatic(lua_State* L) {
    lua_settop(L, 3);  // cls key v
    if (lua_istable(L, lua_upvalueindex(1))) {
        lua_pushvalue(L, 2);                                   // cls key v key
        if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) {  // cls key v setter
            lua_pushvalue(L, 3);                               // cls key v setter v
            lua_call(L, 1, 0);                                 // cls key v
            return 0;
        }
        lua_pop(L, 1);  // cls key v
    }
    lua_rawset(L, 1);  // cls: scripts may extend class tables
    return 0;
}

// Upvalues: the overloads and the VM's overload table.
int dispatch(lua_State* L) {
    auto* o = static_cast<const Overloads*>(lua_touserdata(L, lua_upvalueindex(1)));
    int n = lua_gettop(L);
    for (const auto& e : o->entries) {
        if (e.arity != n || !e.matches(L)) continue;
        lua_rawgeti(L, lua_upvalueindex(2), e.fn);  // args.. f
        lua_insert(L, 1);                           // f args..
        lua_call(L, n, LUA_MULTRET);                // results..
        return lua_gettop(L);
    }
    return luaL_error(L, "no overload of '%s' takes these %d arguments", o->name.c_str(), n);
}

// table[name] = the value at the top (popped), the name being the Lua string at (absolute) key.
void setNamed(lua_State* L, int ref, int key) {
    Height height(L, -1);
    assert(ref != LUA_NOREF);
    pushRef(L, ref);        // v t
    lua_pushvalue(L, key);  // v t name
    lua_pushvalue(L, -3);   // v t name v
    lua_rawset(L, -3);      // v t
    lua_pop(L, 2);          //
}

// table[key] = value, both given by their (absolute) stack positions.
void setKey(lua_State* L, int ref, int key, int value) {
    Height height(L, 0);
    assert(ref != LUA_NOREF);
    pushRef(L, ref);          // t
    lua_pushvalue(L, key);    // t k
    lua_pushvalue(L, value);  // t k v
    lua_rawset(L, -3);        // t
    lua_pop(L, 1);            //
}

void clearKey(lua_State* L, int ref, int key) {
    if (ref == LUA_NOREF) return;
    Height height(L, 0);
    pushRef(L, ref);        // t
    lua_pushvalue(L, key);  // t k
    lua_pushnil(L);         // t k nil
    lua_rawset(L, -3);      // t
    lua_pop(L, 1);          //
}

const char kStandInKey = 0;
const char kClassMetatableKey = 0;

// Pushes the registry's value under key, made by make (which pushes it) on first use.
template <class Make>
void pushOnce(lua_State* L, const char* key, Make make) {
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, key) != LUA_TNIL) return;
    lua_pop(L, 1);
    make(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, key);
}

// Scripts reading the metatable get a stand-in, never the table itself: one empty table for all.
void protectMetatable(lua_State* L) {
    pushOnce(L, &kStandInKey, [](lua_State* s) { lua_newtable(s); });  // mt stand-in
    lua_setfield(L, -2, "__metatable");                                // mt
}

// The class table's metatable: statics read through __index, new fields land in the table.
void pushClassMetatable(lua_State* L) {
    lua_createtable(L, 0, 3);                // mt
    lua_pushnil(L);                          // mt nil: no static properties yet
    lua_pushcclosure(L, indexStatic, 1);     // mt index
    lua_setfield(L, -2, "__index");          // mt
    lua_pushnil(L);                          // mt nil
    lua_pushcclosure(L, newindexStatic, 1);  // mt newindex
    lua_setfield(L, -2, "__newindex");       // mt
    protectMetatable(L);                     // mt
}

// Most classes have no properties: their getter and setter tables are made when the first one
// comes, and the closures that read them take the new table.
enum class Members { Getters, Setters, StaticGetters, StaticSetters };

int& tableRef(ClassInfo* c, Members t) {
    switch (t) {
        case Members::Getters: return c->getters;
        case Members::Setters: return c->setters;
        case Members::StaticGetters: return c->staticGetters;
        case Members::StaticSetters: break;
    }
    return c->staticSetters;
}

int makeTable(lua_State* L, ClassInfo* c, Members t, int fields = kFirstFields) {
    int& ref = tableRef(c, t);
    if (ref != LUA_NOREF) return ref;
    Height height(L, 0);
    ref = newTable(L, fields);
    switch (t) {
        case Members::Getters:  // indexThroughGetters installs the reader
            break;
        case Members::Setters:
            pushRef(L, c->metatable);             // mt
            pushRef(L, ref);                      // mt setters
            lua_pushcclosure(L, newindexBox, 1);  // mt newindex
            lua_setfield(L, -2, "__newindex");    // mt
            lua_pop(L, 1);                        //
            break;
        case Members::StaticGetters:
        case Members::StaticSetters:
            pushRef(L, c->table);  // cls
            // Classes share one metatable until their first static property.
            if ((t == Members::StaticGetters ? c->staticSetters : c->staticGetters) == LUA_NOREF) {
                pushClassMetatable(L);    // cls mt
                lua_setmetatable(L, -2);  // cls
            }
            lua_getmetatable(L, -1);                                                             // cls mt
            pushRef(L, ref);                                                                     // cls mt t
            lua_pushcclosure(L, t == Members::StaticGetters ? indexStatic : newindexStatic, 1);  // cls mt f
            lua_setfield(L, -2, t == Members::StaticGetters ? "__index" : "__newindex");         // cls mt
            lua_pop(L, 2);                                                                       //
            break;
    }
    return ref;
}

// An inherited method gives way to a property of the same name (the Lua string at key).
void dropMethod(lua_State* L, ClassInfo* c, std::string_view name, int key) {
    for (auto it = c->methods.begin(); it != c->methods.end(); ++it)
        if (*it == name) {
            c->methods.erase(it);
            clearKey(L, c->table, key);
            return;
        }
}

// Instances of a class with properties index through a function: methods, then getters.
void indexThroughGetters(lua_State* L, ClassInfo* c) {
    if (c->hasGetters) return;
    Height height(L, 0);
    c->hasGetters = true;
    makeTable(L, c, Members::Getters);
    pushRef(L, c->metatable);          // mt
    pushRef(L, c->table);              // mt methods
    pushRef(L, c->getters);            // mt methods getters
    lua_pushcclosure(L, indexBox, 2);  // mt index
    lua_setfield(L, -2, "__index");    // mt
    lua_pop(L, 1);                     //
}

}  // namespace

void Module::push(lua_State* L) const {
    lua_pushglobaltable(L);  // G
    descend(L, path_);       // module
}

namespace detail {

void argError(lua_State*, int idx, const char* fn, const std::exception& e) {
    throw engine::ArgumentError("bad argument #" + std::to_string(idx) + " to '" + fn + "' (" + e.what() + ")");
}

int readOnlySetter(lua_State* L) {
    return luaL_error(L, "property '%s' is read-only", lua_tostring(L, lua_upvalueindex(1)));
}

engine::HandlerId functionId(lua_State* L, int idx) {
    engine::HandlerId id{lua_topointer(L, idx), {}};
    std::uint64_t gen = Vm::from(L).life()->generation;
    std::memcpy(id.fn.data(), &gen, sizeof gen);
    return id;
}

namespace {

enum class Kind { Method, Static, Property, StaticProperty, Meta };

void addName(std::vector<std::string>& names, std::string_view name) {
    for (const auto& n : names)
        if (n == name) return;
    names.emplace_back(name);
}

// FNV-1a over the name (member names are short), then the class.
std::uint32_t hashName(const ClassInfo* c, std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    const auto p = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(c));
    return (h ^ static_cast<std::uint32_t>(p >> 4) ^ static_cast<std::uint32_t>(p >> 36)) * 16777619u;
}

// What c declares itself under name, or null.
const Declared* findDeclared(const Registry& r, const ClassInfo* c, std::string_view name, std::uint32_t hash) {
    if (!c->declaresAny) return nullptr;
    const std::size_t mask = r.declaredAt.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint32_t at = r.declaredAt[i];
        if (at == 0) return nullptr;
        const Declared& d = r.declared[at - 1];
        if (d.hash == hash && d.cls == c && d.nameSize == name.size() &&
            std::memcmp(r.declaredNames.data() + d.nameAt, name.data(), name.size()) == 0)
            return &d;
    }
}

void placeDeclared(Registry& r, std::size_t index) {
    const std::size_t mask = r.declaredAt.size() - 1;
    std::size_t i = r.declared[index].hash & mask;
    while (r.declaredAt[i] != 0) i = (i + 1) & mask;
    r.declaredAt[i] = static_cast<std::uint32_t>(index + 1);
}

// The record of name in c, made when c declares it first.
Declared& declare(lua_State* L, ClassInfo* c, std::string_view name) {
    Registry& r = registry(L);
    const std::uint32_t hash = hashName(c, name);
    if (const Declared* d = findDeclared(r, c, name, hash)) return const_cast<Declared&>(*d);
    // At most half full, so that probes stay short.
    if ((r.declared.size() + 1) * 2 > r.declaredAt.size()) {
        r.declaredAt.assign(std::max<std::size_t>(1024, r.declaredAt.size() * 2), 0);
        for (std::size_t i = 0; i < r.declared.size(); ++i) placeDeclared(r, i);
    }
    c->declaresAny = true;
    Declared& d = r.declared.emplace_back();
    d.cls = c;
    d.nameAt = static_cast<std::uint32_t>(r.declaredNames.size());
    d.nameSize = static_cast<std::uint32_t>(name.size());
    d.hash = hash;
    r.declaredNames.append(name);
    placeDeclared(r, r.declared.size() - 1);
    return d;
}

bool declares(lua_State* L, const ClassInfo* c, std::string_view name, bool Declared::*what) {
    if (!c->declaresAny) return false;
    const Declared* d = findDeclared(registry(L), c, name, hashName(c, name));
    return d && d->*what;
}

// Appends the closure at (absolute) fn to the VM's overload table; its index there.
int keepOverload(lua_State* L, int fn) {
    Registry& reg = registry(L);
    if (reg.overloadTable == LUA_NOREF) reg.overloadTable = newTable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, reg.overloadTable);  // t
    lua_pushvalue(L, fn);                                  // t f
    lua_rawseti(L, -2, ++reg.overloadCount);               // t
    lua_pop(L, 1);                                         //
    return reg.overloadCount;
}

// The member names below are passed twice: as text and as the Lua string at (absolute) key, so
// that a name handed down a deep hierarchy is made a Lua string once.
void copyField(lua_State* L, const ClassInfo* from, ClassInfo* to, Members t, int key) {
    Height height(L, 0);
    const int fromRef = tableRef(const_cast<ClassInfo*>(from), t);
    if (fromRef == LUA_NOREF) {
        clearKey(L, tableRef(to, t), key);
        return;
    }
    pushRef(L, fromRef);                                                  // t
    lua_pushvalue(L, key);                                                // t name
    if (lua_rawget(L, -2) == LUA_TNIL && tableRef(to, t) == LUA_NOREF) {  // t v
        lua_pop(L, 2);                                                    //
        return;
    }
    lua_remove(L, -2);                      // v
    setNamed(L, makeTable(L, to, t), key);  //
}

void copyMethod(lua_State* L, const ClassInfo* from, ClassInfo* to, int key) {
    Height height(L, 0);
    pushRef(L, from->table);  // t
    lua_pushvalue(L, key);    // t name
    lua_rawget(L, -2);        // t v
    lua_remove(L, -2);        // v
    setNamed(L, to->table, key);
}

// d takes the member of from (its base) unless d declares that name itself; then d's own derived
// classes take it from d.
void inherit(lua_State* L, const ClassInfo* from, ClassInfo* d, Kind kind, std::string_view name, int key) {
    Height height(L, 0);
    switch (kind) {
        case Kind::Method:
        case Kind::Static:
            if (declares(L, d, name, &Declared::member)) return;
            copyMethod(L, from, d, key);
            addName(kind == Kind::Method ? d->methods : d->statics, name);
            break;
        case Kind::Property:
            if (declares(L, d, name, &Declared::member)) return;
            dropMethod(L, d, name, key);
            copyField(L, from, d, Members::Getters, key);
            copyField(L, from, d, Members::Setters, key);
            if (from->hasGetters) indexThroughGetters(L, d);
            break;
        case Kind::StaticProperty:
            if (declares(L, d, name, &Declared::staticProperty)) return;
            copyField(L, from, d, Members::StaticGetters, key);
            copyField(L, from, d, Members::StaticSetters, key);
            break;
        case Kind::Meta:
            if (declares(L, d, name, &Declared::meta)) return;
            pushRef(L, from->metatable);  // base
            pushRef(L, d->metatable);     // base mt
            lua_pushvalue(L, key);        // base mt name
            lua_rawget(L, -3);            // base mt f
            lua_pushvalue(L, key);        // base mt f name
            lua_insert(L, -2);            // base mt name f
            lua_settable(L, -3);          // base mt
            lua_pop(L, 2);                //
            addName(d->metas, name);
            break;
    }
    for (ClassInfo* dd : d->derived) inherit(L, d, dd, kind, name, key);
}

// inherit with the name made a Lua string here.
void inheritName(lua_State* L, const ClassInfo* from, ClassInfo* d, Kind kind, std::string_view name) {
    lua_pushlstring(L, name.data(), name.size());  // name
    inherit(L, from, d, kind, name, lua_gettop(L));
    lua_pop(L, 1);  //
}

std::vector<std::string> keys(lua_State* L, int ref) {
    Height height(L, 0);
    std::vector<std::string> out;
    if (ref == LUA_NOREF) return out;
    pushRef(L, ref);           // t
    lua_pushnil(L);            // t nil
    while (lua_next(L, -2)) {  // t k v
        lua_pop(L, 1);         // t k
        if (lua_type(L, -1) == LUA_TSTRING) out.emplace_back(lua_tostring(L, -1));
    }               // t
    lua_pop(L, 1);  //
    return out;
}

// The names in a getter table and its setter table, each once: a property has both (a read-only
// one a setter that raises), and inheriting one name hands down both of its functions.
std::vector<std::string> propertyNames(lua_State* L, int getters, int setters) {
    std::vector<std::string> out = keys(L, getters);
    if (setters == LUA_NOREF) return out;
    if (getters == LUA_NOREF) return keys(L, setters);
    Height height(L, 0);
    pushRef(L, getters);       // g
    pushRef(L, setters);       // g s
    lua_pushnil(L);            // g s nil
    while (lua_next(L, -2)) {  // g s k v
        lua_pop(L, 1);         // g s k
        if (lua_type(L, -1) != LUA_TSTRING) continue;
        lua_pushvalue(L, -1);                              // g s k k
        const bool known = lua_rawget(L, -4) != LUA_TNIL;  // g s k getter
        lua_pop(L, 1);                                     // g s k
        if (!known) out.emplace_back(lua_tostring(L, -1));
    }               // g s
    lua_pop(L, 2);  //
    return out;
}

int countNames(lua_State* L, int ref) {
    Height height(L, 0);
    int n = 0;
    pushRef(L, ref);           // t
    lua_pushnil(L);            // t nil
    while (lua_next(L, -2)) {  // t k v
        lua_pop(L, 1);         // t k
        if (lua_type(L, -1) == LUA_TSTRING) ++n;
    }               // t
    lua_pop(L, 1);  //
    return n;
}

// Copies every string-keyed entry of table from into table to; each name copied takes the place
// of an inherited method of c when c is given.
void copyAll(lua_State* L, int from, int to, ClassInfo* c = nullptr) {
    Height height(L, 0);
    pushRef(L, to);            // to
    pushRef(L, from);          // to from
    lua_pushnil(L);            // to from nil
    while (lua_next(L, -2)) {  // to from k v
        if (lua_type(L, -2) != LUA_TSTRING) {
            lua_pop(L, 1);  // to from k
            continue;
        }
        lua_pushvalue(L, -2);  // to from k v k
        lua_insert(L, -2);     // to from k k v
        lua_rawset(L, -5);     // to from k
        if (c) {
            std::size_t size = 0;
            const char* name = lua_tolstring(L, -1, &size);
            dropMethod(L, c, std::string_view(name, size), lua_gettop(L));
        }
    }               // to from
    lua_pop(L, 2);  //
}

// A class that declares nothing yet takes its base's members in one pass: the same result as
// inheriting them one by one, without the per-name searches.
void inheritFresh(lua_State* L, const ClassInfo* base, ClassInfo* c) {
    Height height(L, 0);
    pushRef(L, c->table);     // cls
    pushRef(L, base->table);  // cls basecls
    for (const auto* names : {&base->methods, &base->statics})
        for (const auto& n : *names) {
            lua_pushlstring(L, n.data(), n.size());  // cls basecls n
            lua_pushvalue(L, -1);                    // cls basecls n n
            lua_rawget(L, -3);                       // cls basecls n f
            lua_rawset(L, -4);                       // cls basecls
        }
    lua_pop(L, 2);  //
    c->methods = base->methods;
    c->statics = base->statics;

    for (Members t : {Members::Getters, Members::Setters}) {
        const int from = tableRef(const_cast<ClassInfo*>(base), t);
        if (from == LUA_NOREF) continue;
        // An inherited method gives way to a property of the same name.
        copyAll(L, from, makeTable(L, c, t, countNames(L, from)), c);
    }
    if (base->hasGetters) indexThroughGetters(L, c);
    for (Members t : {Members::StaticGetters, Members::StaticSetters}) {
        const int from = tableRef(const_cast<ClassInfo*>(base), t);
        if (from != LUA_NOREF) copyAll(L, from, makeTable(L, c, t, countNames(L, from)));
    }

    pushRef(L, base->metatable);  // basemt
    pushRef(L, c->metatable);     // basemt mt
    for (const auto& n : base->metas) {
        lua_getfield(L, -2, n.c_str());  // basemt mt f
        lua_setfield(L, -2, n.c_str());  // basemt mt
    }
    lua_pop(L, 2);  //
    c->metas = base->metas;
}

void inheritAll(lua_State* L, const ClassInfo* base, ClassInfo* c) {
    if (!c->declaresAny && c->derived.empty() && c->methods.empty() && c->statics.empty() && c->metas.empty() &&
        !c->hasGetters && c->getters == LUA_NOREF && c->setters == LUA_NOREF && c->staticGetters == LUA_NOREF &&
        c->staticSetters == LUA_NOREF)
        return inheritFresh(L, base, c);
    for (const auto& n : base->methods) inheritName(L, base, c, Kind::Method, n);
    for (const auto& n : base->statics) inheritName(L, base, c, Kind::Static, n);
    for (const auto& n : propertyNames(L, base->getters, base->setters)) inheritName(L, base, c, Kind::Property, n);
    for (const auto& n : propertyNames(L, base->staticGetters, base->staticSetters))
        inheritName(L, base, c, Kind::StaticProperty, n);
    for (const auto& n : base->metas) inheritName(L, base, c, Kind::Meta, n);
}

void link(lua_State* L, ClassInfo* base, ClassInfo* c, void* (*toBase)(void*)) {
    c->base = base;
    c->toBase = toBase;
    base->derived.push_back(c);
    if (!c->asObject) c->asObject = base->asObject;
    inheritAll(L, base, c);
}

}  // namespace

void publish(lua_State* L, const Module& m, std::string_view name, const ClassInfo* c) {
    m.push(L);                                     // module
    lua_pushlstring(L, name.data(), name.size());  // module name
    pushRef(L, c->table);                          // module name cls
    lua_rawset(L, -3);                             // module
    lua_pop(L, 1);                                 //
}

ClassInfo* registerClass(const Module& m, std::string_view name, int id, std::type_index type, ClassInfo* base,
                         void* (*toBase)(void*)) {
    Vm& vm = m.vm();
    lua_State* L = vm.state();
    Height height(L, 0);
    std::string full = name.empty()       ? std::string()
                       : m.path().empty() ? std::string(name)
                                          : m.path() + "." + std::string(name);
    if (ClassInfo* known = vm.classes().find(id)) {
        if (known->name.empty() && !name.empty()) {
            known->name = full;
            pushRef(L, known->metatable);     // mt
            lua_pushstring(L, full.c_str());  // mt name
            lua_setfield(L, -2, "__name");    // mt
            lua_pop(L, 1);                    //
            publish(L, m, name, known);
        }
        if (base && !known->base) link(L, base, known, toBase);
        return known;
    }
    ClassInfo* c = vm.classes().add(id, type, full);
    // Sized for what the base hands down (and a few of its own), its own members grow it.
    c->table =
        newTable(L, std::max(kFirstFields, base ? static_cast<int>(base->methods.size() + base->statics.size()) : 0));

    // Instance metatable, sized for its fields and the usual metamethods.
    lua_createtable(L, 0, 12);                      // mt
    lua_pushlightuserdata(L, c);                    // mt c
    lua_rawsetp(L, -2, &kBoxKey);                   // mt
    pushRef(L, c->table);                           // mt methods: the fast path while there are no properties
    lua_setfield(L, -2, "__index");                 // mt
    lua_pushnil(L);                                 // mt nil: no setters yet
    lua_pushcclosure(L, newindexBox, 1);            // mt newindex
    lua_setfield(L, -2, "__newindex");              // mt
    lua_pushcfunction(L, gcBox);                    // mt gc
    lua_setfield(L, -2, "__gc");                    // mt
    lua_pushcfunction(L, tostringBox);              // mt tostring
    lua_setfield(L, -2, "__tostring");              // mt
    lua_pushstring(L, full.c_str());                // mt name
    lua_setfield(L, -2, "__name");                  // mt
    protectMetatable(L);                            // mt
    c->metatable = luaL_ref(L, LUA_REGISTRYINDEX);  //

    pushRef(L, c->table);                                  // cls
    pushOnce(L, &kClassMetatableKey, pushClassMetatable);  // cls mt
    lua_setmetatable(L, -2);                               // cls
    lua_pop(L, 1);                                         //

    if (base) link(L, base, c, toBase);
    if (!name.empty()) publish(L, m, name, c);
    return c;
}

void addMember(lua_State* L, ClassInfo* c, Slot slot, std::string_view name, int arity, bool (*matches)(lua_State*)) {
    assert(lua_gettop(L) >= 1);
    Height height(L, -1);  // takes the closure
    // The name is made a Lua string once, for every table it goes into.
    int fn = lua_gettop(L);
    lua_pushlstring(L, name.data(), name.size());  // f name
    const int key = fn + 1;
    switch (slot) {
        case Slot::Method:
        case Slot::Static: {
            Declared& d = declare(L, c, name);
            const bool first = d.first.fn == 0;
            const Overloads::Entry entry{arity, matches, keepOverload(L, fn)};
            if (first) {
                d.first = entry;
            } else {
                if (!d.overloads) {
                    d.overloads = registry(L).overloads.emplace_back(std::make_unique<Overloads>()).get();
                    d.overloads->name = name;
                    d.overloads->entries.push_back(d.first);
                }
                d.overloads->entries.push_back(entry);
                lua_pushlightuserdata(L, d.overloads);                         // f name o
                lua_rawgeti(L, LUA_REGISTRYINDEX, registry(L).overloadTable);  // f name o t
                lua_pushcclosure(L, dispatch, 2);                              // f name dispatch
                fn = lua_gettop(L);
            }
            const bool inherited = !d.member;
            d.member = true;
            setKey(L, c->table, key, fn);
            if (inherited) {
                clearKey(L, c->getters, key);
                clearKey(L, c->setters, key);
            }
            // Constructors are not inherited.
            if (name == "New") break;
            auto& names = slot == Slot::Method ? c->methods : c->statics;
            // Without a base the list holds only the class's own names, and this one is new.
            if (first && !c->base) names.emplace_back(name);
            else if (first) addName(names, name);
            for (ClassInfo* d : c->derived)
                inherit(L, c, d, slot == Slot::Method ? Kind::Method : Kind::Static, name, key);
            break;
        }
        case Slot::Getter:
        case Slot::Setter: {
            if (slot == Slot::Getter) indexThroughGetters(L, c);
            setKey(L, makeTable(L, c, slot == Slot::Getter ? Members::Getters : Members::Setters), key, fn);
            Declared& d = declare(L, c, name);
            if (!d.member) {
                d.member = true;
                dropMethod(L, c, name, key);
                if (slot == Slot::Getter) clearKey(L, c->setters, key);
            }
            for (ClassInfo* d : c->derived) inherit(L, c, d, Kind::Property, name, key);
            break;
        }
        case Slot::StaticGetter:
        case Slot::StaticSetter:
            setKey(L, makeTable(L, c, slot == Slot::StaticGetter ? Members::StaticGetters : Members::StaticSetters),
                   key, fn);
            declare(L, c, name).staticProperty = true;
            for (ClassInfo* d : c->derived) inherit(L, c, d, Kind::StaticProperty, name, key);
            break;
        case Slot::Meta: {
            pushRef(L, c->metatable);  // f name mt
            lua_pushvalue(L, key);     // f name mt name
            lua_pushvalue(L, fn);      // f name mt name f
            lua_rawset(L, -3);         // f name mt
            addName(c->metas, name);
            declare(L, c, name).meta = true;
            for (ClassInfo* d : c->derived) inherit(L, c, d, Kind::Meta, name, key);
            break;
        }
    }
    lua_settop(L, key - 2);  //
}

}  // namespace detail

std::string genericName(std::string_view name, std::initializer_list<std::string_view> arguments) {
    std::string out(name);
    for (std::string_view a : arguments) {
        out += '_';
        out += a;
    }
    for (char& ch : out)
        if (ch == '.') ch = '_';
    return out;
}

}  // namespace lua
