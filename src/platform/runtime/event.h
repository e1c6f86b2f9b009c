// engine::Event<Args...>: a multicast event (the OnXxx members). Raising runs over a snapshot
// of the subscribers, so a handler may subscribe or unsubscribe anyone; subscribing and
// unsubscribing are safe from any thread. A handler is identified by (owner, function).
// engine::Subscriptions: what an object subscribes for its lifetime, removed when it goes.
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// Identity of one subscription: the owner object and a key naming the function.
struct HandlerId {
    const void* owner = nullptr;
    std::array<unsigned char, 16> fn{};
    bool operator==(const HandlerId&) const = default;

    template <class M>
    static HandlerId of(const void* owner, M method) {
        static_assert(sizeof(M) <= 16, "member pointer too large");
        HandlerId id{owner, {}};
        std::memcpy(id.fn.data(), &method, sizeof(M));
        return id;
    }
    static HandlerId token() {
        static std::atomic<unsigned long long> next{1};
        unsigned long long n = next.fetch_add(1, std::memory_order_relaxed);
        HandlerId id{nullptr, {}};
        std::memcpy(id.fn.data(), &n, sizeof n);
        return id;
    }
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { retire(list_); }

    // Subscribes obj->method; remove(obj, method) takes it off again.
    template <class T, class R, class... P>
    HandlerId add(T* obj, R (T::*method)(P...)) {
        return add(HandlerId::of(obj, method), [obj, method](Args... a) { (obj->*method)(a...); });
    }
    // Subscribes a callable under an explicit identity.
    HandlerId add(HandlerId id, Handler h) {
        std::lock_guard lock(mu_);
        writable().entries.push_back({id, std::move(h)});
        return id;
    }
    // Subscribes an anonymous callable; the returned id removes it.
    HandlerId add(Handler h) { return add(HandlerId::token(), std::move(h)); }
    HandlerId operator+=(Handler h) { return add(std::move(h)); }

    template <class T, class R, class... P>
    bool remove(T* obj, R (T::*method)(P...)) {
        return remove(HandlerId::of(obj, method));
    }
    // Removes the last subscription with this identity; false when there is none.
    bool remove(const HandlerId& id) {
        std::lock_guard lock(mu_);
        if (!list_) return false;
        for (size_t i = list_->entries.size(); i-- > 0;) {
            if (list_->entries[i].id == id) {
                auto& entries = writable().entries;
                entries.erase(entries.begin() + static_cast<long>(i));
                return true;
            }
        }
        return false;
    }
    // Removes every subscription of this owner.
    void removeOwner(const void* owner) {
        std::lock_guard lock(mu_);
        if (!list_) return;
        std::erase_if(writable().entries, [owner](const Entry& e) { return e.id.owner == owner; });
    }
    void clear() {
        std::lock_guard lock(mu_);
        version_.fetch_add(1, std::memory_order_release);
        retire(list_);
        list_ = nullptr;
    }

    size_t size() const {
        std::lock_guard lock(mu_);
        return list_ ? list_->entries.size() : 0;
    }
    bool empty() const { return size() == 0; }

    // Calls every subscriber of the moment in subscription order; a handler's error propagates.
    void operator()(Args... a) const {
        List* snap;
        {
            std::lock_guard lock(mu_);
            snap = list_;
            if (!snap) return;
            snap->readers.fetch_add(1, std::memory_order_relaxed);
        }
        Release release{snap};
        for (const auto& e : snap->entries) e.fn(a...);
    }
    void raise(Args... a) const { (*this)(a...); }

private:
    struct Entry {
        HandlerId id;
        Handler fn;
    };
    // The list is changed in place while no raise reads it; a raise in progress keeps reading
    // the list it started with, which is then replaced by a copy and freed by its last reader.
    struct List {
        std::vector<Entry> entries;
        std::atomic<unsigned> readers{0};  // raises running over it, plus kRetired once replaced
    };
    static constexpr unsigned kRetired = 1u << 31;

    struct Release {
        List* list;
        ~Release() {
            if (list->readers.fetch_sub(1, std::memory_order_acq_rel) == (kRetired | 1)) delete list;
        }
    };
    static void retire(List* list) {
        if (list && list->readers.fetch_or(kRetired, std::memory_order_acq_rel) == 0) delete list;
    }
    // Under mu_: the current list, copied first when a raise is reading it.
    List& writable() {
        version_.fetch_add(1, std::memory_order_release);
        if (!list_) {
            list_ = new List;
        } else if (list_->readers.load(std::memory_order_acquire) != 0) {
            auto* copy = new List{list_->entries};
            retire(list_);
            list_ = copy;
        }
        return *list_;
    }

    mutable std::mutex mu_;
    List* list_ = nullptr;  // owned; see retire
    // Changed under mu_ with every change of the subscribers, for Raiser.
    std::atomic<unsigned long long> version_{0};

public:
    // Raises one event many times over (a batch) without taking the lock each time: the
    // subscribers are taken again only when they changed since the last raise, so that one
    // unsubscribed by a handler is not called again. Used by one thread, within the event's life.
    class Raiser {
    public:
        explicit Raiser(const Event& event) : event_(event) {}
        ~Raiser() { drop(); }
        Raiser(const Raiser&) = delete;
        Raiser& operator=(const Raiser&) = delete;

        void operator()(Args... a) {
            if (!taken_ || event_.version_.load(std::memory_order_acquire) != version_) take();
            if (!snap_) return;
            for (const auto& e : snap_->entries) e.fn(a...);
        }

    private:
        void take() {
            drop();
            std::lock_guard lock(event_.mu_);
            version_ = event_.version_.load(std::memory_order_relaxed);
            snap_ = event_.list_;
            if (snap_) snap_->readers.fetch_add(1, std::memory_order_relaxed);
            taken_ = true;
        }
        void drop() {
            if (!snap_) return;
            Release release{snap_};
            snap_ = nullptr;
        }

        const Event& event_;
        List* snap_ = nullptr;
        unsigned long long version_ = 0;
        bool taken_ = false;
    };
};

template <class E, class... H>
concept Subscribable = requires(E& e, H&&... h) {
    e.add(std::forward<H>(h)...);
}
|| requires(E& e, H&&... h) { e.addListener(std::forward<H>(h)...); };

// The subscriptions one holder made, each removed (last first) when the holder goes or on
// clear(). Works with any event that has add/remove by HandlerId (Event) or
// addListener/removeListener (the UI events). The holder itself is used from one thread at a
// time; the events it holds may be raised anywhere.
class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    Subscriptions(Subscriptions&& other) noexcept : entries_(std::exchange(other.entries_, {})) {}
    Subscriptions& operator=(Subscriptions&& other) noexcept {
        if (this != &other) {
            clear();
            entries_ = std::exchange(other.entries_, {});
        }
        return *this;
    }
    ~Subscriptions() { clear(); }

    // Subscribes to event with whatever its add takes: a callable, (id, callable) or (obj, method).
    template <class E, class... H>
    requires Subscribable<E, H...> HandlerId add(E& event, H&&... handler) {
        HandlerId id = subscribe(event, std::forward<H>(handler)...);
        entries_.push_back({std::addressof(event), id, &removeFrom<E>, {}, false, {}});
        return id;
    }
    // The same for an event that lives inside keeper, which the holder does not keep alive: once
    // the keeper is gone there is nothing left to remove.
    template <class K, class E, class... H>
    requires Subscribable<E, H...> HandlerId add(const std::shared_ptr<K>& keeper, E& event, H&&... handler) {
        HandlerId id = subscribe(event, std::forward<H>(handler)...);
        entries_.push_back({std::addressof(event), id, &removeFrom<E>, keeper, true, {}});
        return id;
    }
    // The same with a weak handle to the event's owner (one that tests false once it is gone,
    // such as a component reference).
    template <class K, class E, class... H>
    requires Subscribable<E, H...> && std::is_constructible_v<bool, const K&> HandlerId add(const K& handle, E& event,
                                                                                            H&&... handler) {
        HandlerId id = subscribe(event, std::forward<H>(handler)...);
        entries_.push_back({std::addressof(event), id, &removeFrom<E>, {}, false, [handle] { return bool(handle); }});
        return id;
    }

    void clear() noexcept {
        auto entries = std::exchange(entries_, {});
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->alive && !it->alive()) continue;
            if (!it->kept) {
                it->remove(it->event, it->id);
            } else if (auto keeper = it->keeper.lock()) {
                it->remove(it->event, it->id);
            }
        }
    }
    // Lets go without removing anything: for when the events are known to be gone.
    void forget() noexcept { entries_.clear(); }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    struct Entry {
        void* event;
        HandlerId id;
        void (*remove)(void* event, const HandlerId& id);
        std::weak_ptr<const void> keeper;
        bool kept;
        std::function<bool()> alive;  // the weak handle's test, when there is one
    };

    template <class E, class... H>
    static HandlerId subscribe(E& event, H&&... handler) {
        if constexpr (requires { event.add(std::forward<H>(handler)...); })
            return event.add(std::forward<H>(handler)...);
        else return event.addListener(std::forward<H>(handler)...);
    }
    template <class E>
    static void removeFrom(void* event, const HandlerId& id) {
        auto& e = *static_cast<E*>(event);
        if constexpr (requires { e.remove(id); }) e.remove(id);
        else e.removeListener(id);
    }

    std::vector<Entry> entries_;
};

}  // namespace engine
