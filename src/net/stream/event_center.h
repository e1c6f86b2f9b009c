// Morvek::EventCenter: typed, string-keyed event registry. Handlers of zero to five typed
// arguments subscribe to a name and get a handle (1, 2, 3, ..., never reused); firing a name
// calls every live handler of that name with an argument list of engine::Value.
// Thread-safety: everything runs on the main thread except fire(), which from any other thread
// (or before the main thread is recorded) queues the event for the next process().
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "net/stream/message_queue.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/value.h"

namespace Morvek {

using EventArgs = std::shared_ptr<engine::ValueList>;  // null is a missing list

// The one-field argument record of EventMethod_Params handlers.
struct Params {
    EventArgs list;
};

class IEventMethod {
public:
    virtual ~IEventMethod() = default;
    virtual void call(const EventArgs& args) = 0;
    virtual std::string getName() const = 0;
};

namespace detail {

template <class T>
struct IsObjectPtr : std::false_type {};
template <class T>
struct IsObjectPtr<std::shared_ptr<T>> : std::is_base_of<engine::Object, T> {};

template <class T>
inline constexpr bool kExactValue = std::is_arithmetic_v<T> || std::is_same_v<T, glm::vec2> ||
                                    std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

[[noreturn]] void badEventArg(size_t index, const engine::Value& v, const std::string& wanted);
void logBadCount(int arity);  // "EventMethod_N 参数不对!"
void logBadParamsCount();     // "EventMethod_Params 参数不对!"

template <class T>
std::string argTypeName() {
    if constexpr (std::is_same_v<T, engine::Value>) return "Object";
    else if constexpr (std::is_same_v<T, bool>) return "Boolean";
    else if constexpr (std::is_same_v<T, std::int8_t>) return "SByte";
    else if constexpr (std::is_same_v<T, std::uint8_t>) return "Byte";
    else if constexpr (std::is_same_v<T, std::int16_t>) return "Int16";
    else if constexpr (std::is_same_v<T, std::uint16_t>) return "UInt16";
    else if constexpr (std::is_same_v<T, std::int32_t>) return "Int32";
    else if constexpr (std::is_same_v<T, std::uint32_t>) return "UInt32";
    else if constexpr (std::is_same_v<T, std::int64_t>) return "Int64";
    else if constexpr (std::is_same_v<T, std::uint64_t>) return "UInt64";
    else if constexpr (std::is_same_v<T, float>) return "Single";
    else if constexpr (std::is_same_v<T, double>) return "Double";
    else if constexpr (std::is_same_v<T, std::string>) return "String";
    else if constexpr (std::is_same_v<T, engine::Bytes>) return "Byte[]";
    else if constexpr (std::is_same_v<T, EventArgs>) return "Object[]";
    else if constexpr (std::is_same_v<T, Params>) return "Params";
    else return "Object";
}

// Converts one argument to a handler's parameter type. Value types must hold exactly that kind
// (nil is an error); class types accept nil (an empty string, empty bytes or a null pointer).
template <class T>
[[gnu::always_inline]] inline T eventArg(const engine::Value& v, size_t index) {
    using engine::Value;
    if constexpr (std::is_same_v<T, Value>) {
        return v;
    } else if constexpr (kExactValue<T>) {
        if (const T* p = std::get_if<T>(&v.storage())) [[likely]]
            return *p;
        badEventArg(index, v, argTypeName<T>());
    } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, engine::Bytes> ||
                         std::is_same_v<T, std::vector<std::uint64_t>>) {
        if (v.isNil()) return T{};
        if (!v.is<T>()) badEventArg(index, v, argTypeName<T>());
        return v.as<T>();
    } else if constexpr (std::is_same_v<T, EventArgs> || std::is_same_v<T, engine::ProtoPtr> ||
                         std::is_same_v<T, engine::ScriptRef>) {
        if (v.isNil()) return nullptr;
        if (!v.is<T>()) badEventArg(index, v, argTypeName<T>());
        return v.as<T>();
    } else if constexpr (IsObjectPtr<T>::value) {
        if (v.isNil()) return nullptr;
        auto p = v.object<typename T::element_type>();
        if (!p) badEventArg(index, v, argTypeName<T>());
        return p;
    } else {
        static_assert(sizeof(T) == 0, "unsupported event handler parameter type");
    }
}

}  // namespace detail

// Adapter of a handler with typed parameters: the list must be present with exactly as many
// elements; a wrong count is logged and skipped, a wrong element type throws.
template <class... A>
class EventMethod final : public IEventMethod {
    static_assert(sizeof...(A) <= 5, "handlers take at most five arguments");

public:
    using Handler = std::function<void(A...)>;
    explicit EventMethod(Handler h) : handler_(std::move(h)) {}

    void call(const EventArgs& args) override {
        if (!args || args->size() != sizeof...(A)) {
            detail::logBadCount(static_cast<int>(sizeof...(A)));
            return;
        }
        if (!handler_) return;
        invoke(*args, std::index_sequence_for<A...>{});
    }

    std::string getName() const override {
        std::string out = "Action";
        if constexpr (sizeof...(A) > 0) {
            out += "<";
            bool first = true;
            ((out += (first ? "" : ", ") + detail::argTypeName<std::remove_cvref_t<A>>(), first = false), ...);
            out += ">";
        }
        return out;
    }

private:
    template <size_t... I>
    void invoke(const engine::ValueList& args, std::index_sequence<I...>) {
        // Convert every argument before the call so a bad one never half-calls the handler.
        std::tuple<std::remove_cvref_t<A>...> values{detail::eventArg<std::remove_cvref_t<A>>(args[I], I)...};
        std::apply(handler_, values);
    }

    Handler handler_;
};

using EventMethod_0 = EventMethod<>;
template <class T>
using EventMethod_1 = EventMethod<T>;
template <class T, class V>
using EventMethod_2 = EventMethod<T, V>;
template <class T, class V, class U>
using EventMethod_3 = EventMethod<T, V, U>;
template <class A, class B, class C, class D>
using EventMethod_4 = EventMethod<A, B, C, D>;
template <class A, class B, class C, class D, class E>
using EventMethod_5 = EventMethod<A, B, C, D, E>;

// Adapter of a handler of one Params: at least one element; the kept record's list is the
// argument array itself.
class EventMethod_Params final : public IEventMethod {
public:
    using Handler = std::function<void(Params&)>;
    explicit EventMethod_Params(Handler h) : handler_(std::move(h)) {}
    void call(const EventArgs& args) override;
    std::string getName() const override { return "Action<Params>"; }

private:
    Handler handler_;
    Params _params;
};

namespace detail {

template <class F>
struct CallableArgs : CallableArgs<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct CallableArgs<R (C::*)(A...)> {
    using type = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableArgs<R (C::*)(A...) const> {
    using type = std::tuple<A...>;
};
template <class R, class... A>
struct CallableArgs<R (*)(A...)> {
    using type = std::tuple<A...>;
};

template <class... A>
inline constexpr bool kIsParams = sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, Params> && ...);

template <class F, class... A>
std::shared_ptr<IEventMethod> makeMethod(F&& f, std::tuple<A...>*) {
    if constexpr (kIsParams<A...>) return std::make_shared<EventMethod_Params>(std::forward<F>(f));
    else return std::make_shared<EventMethod<A...>>(std::forward<F>(f));
}

}  // namespace detail

class EventCenter final {
public:
    struct EventInfo {
        std::string name;
        EventArgs args;
    };

    // 0 until the network system records the thread that constructs it; no thread has id 0.
    static std::atomic<int> mainThreadID;
    static int currentThreadId();
    static void recordMainThread() { mainThreadID = currentThreadId(); }

    EventCenter() = default;
    EventCenter(const EventCenter&) = delete;
    EventCenter& operator=(const EventCenter&) = delete;

    // Subscribes owner->method; the owner is the subscription's owner object.
    template <class T, class C, class R, class... P, std::enable_if_t<std::is_base_of_v<C, T>, int> = 0>
    int add(std::string_view evtName, T* owner, R (C::*method)(P...)) {
        return add(evtName, static_cast<const void*>(owner),
                   [owner, method](P... p) { (owner->*method)(std::forward<P>(p)...); });
    }
    template <class T, class C, class R, class... P, std::enable_if_t<std::is_base_of_v<C, T>, int> = 0>
    int add(std::string_view evtName, const T* owner, R (C::*method)(P...) const) {
        return add(evtName, static_cast<const void*>(owner),
                   [owner, method](P... p) { (owner->*method)(std::forward<P>(p)...); });
    }
    // Subscribes a callable bound to an owner; its parameter types pick the adapter.
    template <class F, std::enable_if_t<!std::is_convertible_v<F, std::shared_ptr<IEventMethod>> &&
                                            !std::is_member_pointer_v<std::decay_t<F>>,
                                        int> = 0>
    int add(std::string_view evtName, const void* owner, F&& handler) {
        using Args = typename detail::CallableArgs<std::decay_t<F>>::type;
        checkOwner(owner);
        return add(evtName, owner, detail::makeMethod(std::forward<F>(handler), static_cast<Args*>(nullptr)));
    }
    int add(std::string_view evtName, const void* target, std::shared_ptr<IEventMethod> method);

    // Drops the handle; the name's list forgets it at the end of its next firing.
    void remove(int evt);
    void remove(const void* target);
    bool isReg(std::string_view evtName) const;

    // At once on the main thread, else queued for the next process().
    void fire(std::string_view evtName, EventArgs args);
    void fire(std::string_view evtName, engine::ValueList args) {
        fire(evtName, std::make_shared<engine::ValueList>(std::move(args)));
    }
    void _fire(std::string_view evtName, const EventArgs& args);
    void post(std::string_view evtName, EventArgs args);
    // Delivers the queued events in arrival order, each once. Posts made meanwhile wait for the
    // next call. A handler's error stops the delivery: the undelivered rest stays queued in
    // front of newer posts and the error propagates.
    void process();

private:
    // A name's handlers in subscription order; handles only grow, so the list is sorted by handle.
    struct Slot {
        int handle;
        IEventMethod* method;  // null once removed; kept alive by evtMap_ or retired_
    };
    struct NameEntry {
        std::vector<Slot> slots;
        int firing = 0;     // depth of nested firings of this name
        bool dead = false;  // a slot was emptied; the outermost firing prunes
    };
    struct Subscription {
        std::shared_ptr<IEventMethod> method;
        NameEntry* entry;  // nodes are stable; names are never removed
    };
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    static void checkOwner(const void* owner) {
        if (owner == nullptr) throw engine::ArgumentNullError("An event handler needs an owner object");
    }
    void requeue(std::deque<EventInfo>& rest);
    void retire(std::shared_ptr<IEventMethod> method);

    int evtHandleSeed_ = 1;
    int firing_ = 0;  // depth of nested firings of any name
    // Handlers removed while a firing runs; one of them may be the handler running. Freed when
    // the outermost firing ends.
    std::vector<std::shared_ptr<IEventMethod>> retired_;
    std::unordered_map<std::string, NameEntry, StringHash, std::equal_to<>> evtNameMap_;
    std::unordered_map<int, Subscription> evtMap_;
    std::unordered_map<const void*, std::vector<int>> evtObjMap_;
    MessageQueue<EventInfo> pendingEvts_;
    std::mutex pendingLock_;
    std::atomic<int> pendingCount_{0};
};

}  // namespace Morvek
