// engine::Event<Args...>: a multicast event (the OnXxx members). Raising runs over a snapshot
// of the subscribers, so a handler may subscribe or unsubscribe anyone; subscribing and
// unsubscribing are safe from any thread. A handler is identified by (owner, function).
#pragma once

#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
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
};

}  // namespace engine
