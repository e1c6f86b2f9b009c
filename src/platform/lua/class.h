// Registering C++ classes for scripts.
//
//   lua::Module ui(vm, "UI");                        // nested global tables, made on demand
//   lua::Class<Card>(lua::Module(vm), "Card")        // global module
//       .method("getId", &Card::getId)               // overloads: same name again
//       .property("hp", &Card::hp, &Card::setHp)     // getter/setter or member pointer
//       .readonly("camp", &Card::camp)
//       .event("OnHPChanged", &Card::OnHPChanged)    // card.OnHPChanged = card.OnHPChanged + fn
//       .eq();
//   lua::Class<PressButton, Button>(ui.child("Component"), "PressButton");   // Button first
//   lua::function(ui, "Open", &openPanel);         // a plain function in a module
//   lua::delegate<void(int)>(system, "Action_int"); // scripts: System.Action_int.New(fn, self)
//
// Scripts reach the class table as Module.Name: its functions, static properties and "New"
// (ctor<Args...>()). Instances look a key up in methods, then properties, then the base chain.
// Methods take a member function or a callable whose first parameter is the receiver (T&, T*).
// A base registers before its derived classes; members added to a base later reach them too,
// unless a derived class declares that name itself.
// Calling a method on the wrong class, or on a userdata that is not ours, is an argument error.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include <lua.hpp>

#include "platform/lua/callback.h"
#include "platform/lua/invoke.h"
#include "platform/lua/ref.h"
#include "platform/lua/stack.h"
#include "platform/lua/vm.h"
#include "platform/runtime/event.h"
#include "platform/runtime/object.h"

namespace lua {

class Module {
public:
    explicit Module(Vm& vm, std::string_view path = {}) : vm_(&vm), path_(path) {}
    Module child(std::string_view name) const {
        return Module(*vm_, path_.empty() ? std::string(name) : path_ + "." + std::string(name));
    }
    Vm& vm() const { return *vm_; }
    const std::string& path() const { return path_; }
    // Pushes the module's table (the globals for the root), making it when missing.
    void push(lua_State* L) const;

private:
    Vm* vm_;
    std::string path_;
};

namespace detail {

enum class Slot { Method, Static, Getter, Setter, StaticGetter, StaticSetter, Meta };

// A class registered again returns the first registration; an unnamed one (a base that a derived
// class named before it was registered) takes the name and base it is given now.
ClassInfo* registerClass(const Module& m, std::string_view name, int id, std::type_index type, ClassInfo* base,
                         void* (*toBase)(void*));

void publish(lua_State* L, const Module& m, std::string_view name, const ClassInfo* c);

// The class of B, or an unnamed stand-in for it that B's own registration completes later.
template <class B>
ClassInfo* baseClass(Vm& vm) {
    if (ClassInfo* c = vm.classes().find<B>()) return c;
    return registerClass(Module(vm), {}, typeId<B>(), std::type_index(typeid(B)), nullptr, nullptr);
}
// Installs the closure at the top of the stack (popped) in cls under name. Methods and static
// functions of one name become overloads (arity and matcher pick one).
void addMember(lua_State* L, ClassInfo* cls, Slot slot, std::string_view name, int arity, bool (*matches)(lua_State*));
// Raises "property 'name' is read-only" (the name is upvalue 1).
int readOnlySetter(lua_State* L);

template <class T>
void destroyValue(void* p) {
    static_cast<T*>(p)->~T();
}

// Events: a proxy that scripts add functions to and remove them from with + and -.
template <class... A>
struct EventProxy {
    engine::Event<A...>* event = nullptr;
    std::shared_ptr<engine::LifeToken> token;  // the owner's life, for world-owned owners
    std::shared_ptr<void> keep;                // or the owner itself
    bool live() const { return event && (!token || token->alive); }
};

engine::HandlerId functionId(lua_State* L, int idx);

template <class... A>
void registerProxy(lua_State* L);

template <class... A>
EventProxy<A...>& proxyAt(lua_State* L, int i) {
    const ClassInfo& c = classOf<EventProxy<A...>>(L);
    auto* p = static_cast<EventProxy<A...>*>(checkBox(L, i, &c, "event"));
    if (!p->live()) throw ObjectDestroyed();
    return *p;
}

}  // namespace detail

template <class T, class Base = void>
class Class {
public:
    Class(const Module& m, std::string_view name) : L_(m.vm().state()) {
        ClassInfo* base = nullptr;
        void* (*toBase)(void*) = nullptr;
        if constexpr (!std::is_void_v<Base>) {
            static_assert(std::is_base_of_v<Base, T>, "Base must be a base class of T");
            base = detail::baseClass<Base>(m.vm());
            toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
        }
        cls_ = detail::registerClass(m, name, typeId<T>(), std::type_index(typeid(T)), base, toBase);
        if constexpr (!detail::EngineOwned<T> && std::is_destructible_v<T>) {
            cls_->destroyValue = &detail::destroyValue<T>;
            cls_->valueSize = sizeof(T);
            cls_->valueAlign = alignof(T);
        }
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            cls_->asObject = [](const Box& b) -> std::shared_ptr<void> {
                if (!b.keep) return nullptr;
                return std::shared_ptr<engine::Object>(b.keep, static_cast<engine::Object*>(static_cast<T*>(b.ptr)));
            };
        }
    }

    // Script "New(args...)": a value copy for plain classes, a shared object for engine::Object
    // and shared-from-this classes. Several ctors overload by arguments.
    template <class... A>
    Class& ctor() {
        static_assert(!detail::EngineOwned<T>, "scene objects and components are not made by scripts");
        auto make = [](A... a) {
            if constexpr (std::is_base_of_v<engine::Object, T> || detail::SharedFromThis<T>)
                return std::make_shared<T>(std::forward<A>(a)...);
            else return T(std::forward<A>(a)...);
        };
        return add<decltype(make), void>(detail::Slot::Static, "New", make);
    }

    template <class F>
    Class& method(const char* name, F f) {
        return add<F, T>(detail::Slot::Method, name, f);
    }
    template <class F>
    Class& staticFn(const char* name, F f) {
        return add<F, void>(detail::Slot::Static, name, f);
    }

    // Getter: a member function, a member data pointer or a callable taking the receiver.
    template <class G>
    Class& readonly(const char* name, G g) {
        addGetter(name, g);
        lua_pushstring(L_, name);
        lua_pushcclosure(L_, &detail::readOnlySetter, 1);
        detail::addMember(L_, cls_, detail::Slot::Setter, name, 0, nullptr);
        return *this;
    }
    // Setter: a member function, a member data pointer or a callable (receiver, value).
    template <class G, class S>
    Class& property(const char* name, G g, S s) {
        addGetter(name, g);
        addSetter(name, s);
        return *this;
    }
    template <class M>
    requires std::is_member_object_pointer_v<M> Class& property(const char* name, M m) { return property(name, m, m); }

    template <class G>
    Class& staticReadonly(const char* name, G g) {
        add<G, void>(detail::Slot::StaticGetter, name, g);
        lua_pushstring(L_, name);
        lua_pushcclosure(L_, &detail::readOnlySetter, 1);
        detail::addMember(L_, cls_, detail::Slot::StaticSetter, name, 0, nullptr);
        return *this;
    }
    template <class G, class S>
    Class& staticProperty(const char* name, G g, S s) {
        add<G, void>(detail::Slot::StaticGetter, name, g);
        return add<S, void>(detail::Slot::StaticSetter, name, s);
    }

    // An engine::Event member (or a callable returning one from the receiver).
    template <class E>
    Class& event(const char* name, E e) {
        auto access = [e](T& t) -> decltype(auto) {
            if constexpr (std::is_member_object_pointer_v<E>) return (t.*e);
            else return e(t);
        };
        using Ev = std::remove_cvref_t<decltype(access(std::declval<T&>()))>;
        pushEventAccessors(name, access, static_cast<Ev*>(nullptr));
        return *this;
    }

    // __eq: operator== of T when it has one, else the same object.
    Class& eq() {
        lua_pushcfunction(L_, [](lua_State* L) -> int {
            const ClassInfo* c = registry(L).find<T>();
            if (!c || !isBox(L, 1, c) || !isBox(L, 2, c)) {
                lua_pushboolean(L, 0);
                return 1;
            }
            Box* a = toBox(L, 1);
            Box* b = toBox(L, 2);
            if (!a->live() || !b->live()) {
                lua_pushboolean(L, !a->live() && !b->live());
                return 1;
            }
            T* x = static_cast<T*>(checkBox(L, 1, c, ""));
            T* y = static_cast<T*>(checkBox(L, 2, c, ""));
            if constexpr (requires { *x == *y; }) lua_pushboolean(L, *x == *y);
            else lua_pushboolean(L, x == y);
            return 1;
        });
        detail::addMember(L_, cls_, detail::Slot::Meta, "__eq", 0, nullptr);
        return *this;
    }

    // A metamethod ("__add", "__tostring", ...) from a callable.
    template <class F>
    Class& meta(const char* name, F f) {
        return add<F, void>(detail::Slot::Meta, name, f);
    }

    // A metamethod written against the Lua API (operands in any order, say).
    Class& metaRaw(const char* name, lua_CFunction f) {
        lua_pushcfunction(L_, f);
        detail::addMember(L_, cls_, detail::Slot::Meta, name, 0, nullptr);
        return *this;
    }

    const ClassInfo& info() const { return *cls_; }

private:
    template <class F, class Self>
    Class& add(detail::Slot slot, const char* name, F f) {
        detail::pushBound<F, Self>(L_, std::move(f), name);
        detail::addMember(L_, cls_, slot, name, detail::arity<F, Self>(), &detail::matches<F, Self>);
        return *this;
    }

    template <class G>
    void addGetter(const char* name, G g) {
        if constexpr (std::is_member_object_pointer_v<G>) {
            auto f = [g](T & t) -> const auto& { return t.*g; };
            add<decltype(f), T>(detail::Slot::Getter, name, f);
        } else {
            add<G, T>(detail::Slot::Getter, name, g);
        }
    }
    template <class S>
    void addSetter(const char* name, S s) {
        if constexpr (std::is_member_object_pointer_v<S>) {
            using V = std::remove_cvref_t<decltype(std::declval<T&>().*s)>;
            auto f = [s](T& t, V v) { t.*s = std::move(v); };
            add<decltype(f), T>(detail::Slot::Setter, name, f);
        } else {
            add<S, T>(detail::Slot::Setter, name, s);
        }
    }

    template <class Access, class... A>
    void pushEventAccessors(const char* name, Access access, engine::Event<A...>*) {
        detail::registerProxy<A...>(L_);
        auto get = [access](lua_State* L) -> int {
            T& t = detail::self<T>(L, "event");
            Box* b = toBox(L, 1);
            using P = detail::EventProxy<A...>;
            emplaceValue<P>(L, &detail::classOf<P>(L), P{&access(t), b->token, b->keep});
            return 1;
        };
        // Assigning the proxy back (obj.OnX = obj.OnX + fn) is accepted and changes nothing.
        auto set = [](lua_State* L) -> int {
            detail::self<T>(L, "event");
            detail::proxyAt<A...>(L, 2);
            return 0;
        };
        addRaw(detail::Slot::Getter, name, get);
        addRaw(detail::Slot::Setter, name, set);
    }

    // A closure taking the Lua state directly.
    template <class F>
    void addRaw(detail::Slot slot, const char* name, F f) {
        void* mem = lua_newuserdatauv(L_, sizeof(F), 0);
        new (mem) F(std::move(f));
        static_assert(std::is_trivially_destructible_v<F>, "raw accessors capture plain values only");
        lua_pushcclosure(
            L_,
            [](lua_State* L) -> int {
                auto* fn = static_cast<F*>(lua_touserdata(L, lua_upvalueindex(1)));
                return guarded(L, [&] { return (*fn)(L); });
            },
            1);
        detail::addMember(L_, cls_, slot, name, 0, nullptr);
    }

    lua_State* L_;
    ClassInfo* cls_;
};

// Whether T is registered under a name (a base that only a derived class named is not).
template <class T>
bool isRegistered(Vm& vm) {
    const ClassInfo* c = vm.classes().find<T>();
    return c && !c->name.empty();
}

// The script name of a generic class: its name and its type arguments' script names joined by
// "_", dots included ("VantorSingleton", {"UI.UIManager"} gives "VantorSingleton_UI_UIManager").
std::string genericName(std::string_view name, std::initializer_list<std::string_view> arguments);

// Puts T's class table (T registered) under a second name in m.
template <class T>
void alias(const Module& m, std::string_view name) {
    detail::publish(m.vm().state(), m, name, &detail::classOf<T>(m.vm().state()));
}

// A plain function in a module: lua::function(lua::Module(vm), "GetMask", &getMask).
template <class F>
void function(const Module& m, const char* name, F f) {
    lua_State* L = m.vm().state();
    m.push(L);
    detail::pushBound<F, void>(L, std::move(f), name);
    lua_setfield(L, -2, name);
    lua_pop(L, 1);
}

// Registers Name.New(fn [, receiver]) making a delegate of Sig: a std::function<Sig> parameter of a
// bound function takes it as it takes a plain Lua function; calling the delegate calls fn. One
// class serves each parameter list: a later name for the same list is that class again.
template <class Sig>
void delegate(const Module& m, std::string_view name);

namespace detail {
template <class Sig>
struct DelegateCall;
template <class R, class... A>
struct DelegateCall<R(A...)> {
    static R call(Delegate<R(A...)>& d, A... a) {
        if (!d.fn) throw engine::InvalidOperationError("empty delegate");
        return d.fn(a...);
    }
};
}  // namespace detail

template <class Sig>
void delegate(const Module& m, std::string_view name) {
    using D = Delegate<Sig>;
    if (const ClassInfo* known = m.vm().classes().find<D>()) {
        detail::publish(m.vm().state(), m, name, known);
        return;
    }
    Class<D>(m, name)
        .staticFn("New",
                  [](Function f, Table receiver) {
                      if (f.empty()) throw TypeError("function expected");
                      return D{callback<Sig>(std::move(f), std::move(receiver))};
                  })
        .meta("__call", &detail::DelegateCall<Sig>::call);
}

namespace detail {

// Events take script functions and delegates of their parameter list (lua::delegate).
template <class... A>
struct ProxyOps {
    using P = EventProxy<A...>;
    using D = Delegate<void(A...)>;
    static D* delegateAt(lua_State* L, int i) {
        const ClassInfo* c = registry(L).find<D>();
        if (!c || lua_type(L, i) != LUA_TUSERDATA || !isBox(L, i, c)) return nullptr;
        return static_cast<D*>(checkBox(L, i, c, c->name.c_str()));
    }
    static int add(lua_State* L) {
        return guarded(L, [L] {
            P& p = proxyAt<A...>(L, 1);
            if (auto* d = delegateAt(L, 2)) {
                p.event->add(functionId(L, 2), [fn = d->fn](A... a) {
                    if (fn) fn(a...);
                });
                lua_settop(L, 1);
                return 1;
            }
            if (lua_type(L, 2) != LUA_TFUNCTION) typeError(L, 2, "function");
            // A failing handler is logged; the event's other handlers still run.
            Function f(L, 2);
            p.event->add(functionId(L, 2), [f, log = FailureLog()](A... a) mutable {
                if (!f.valid()) return;
                try {
                    f.template call<void>(a...);
                    log.succeeded();
                } catch (const std::exception& e) {
                    log.failed(e);
                }
            });
            lua_settop(L, 1);
            return 1;
        });
    }
    static int sub(lua_State* L) {
        return guarded(L, [L] {
            P& p = proxyAt<A...>(L, 1);
            if (!delegateAt(L, 2) && lua_type(L, 2) != LUA_TFUNCTION) typeError(L, 2, "function");
            p.event->remove(functionId(L, 2));
            lua_settop(L, 1);
            return 1;
        });
    }
};

template <class... A>
void registerProxy(lua_State* L) {
    using P = EventProxy<A...>;
    if (registry(L).find<P>()) return;
    // Unnamed: the proxy class has no table in any module.
    ClassInfo* cls = registerClass(Module(Vm::from(L)), {}, typeId<P>(), std::type_index(typeid(P)), nullptr, nullptr);
    cls->destroyValue = &destroyValue<P>;
    cls->valueSize = sizeof(P);
    cls->valueAlign = alignof(P);
    lua_pushcfunction(L, &ProxyOps<A...>::add);
    addMember(L, cls, Slot::Meta, "__add", 0, nullptr);
    lua_pushcfunction(L, &ProxyOps<A...>::sub);
    addMember(L, cls, Slot::Meta, "__sub", 0, nullptr);
}

}  // namespace detail

}  // namespace lua
