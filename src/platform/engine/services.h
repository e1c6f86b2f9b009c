// engine::Services: the world's services, one per type: the stand-in's own libraries (the sound
// engine, the tween manager) and what start-up gives the lower layers (their interfaces, factories
// and settings). A new world starts with none, so a test's fresh world resets them all.
// Main thread only; a value is valid until its type is set again or the world goes.
#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace engine {

class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { clear(); }

    // Replaces the service of type T.
    template <class T>
    T& set(T value) {
        return put(std::make_shared<T>(std::move(value)));
    }
    // The same for a service shared with its maker (an interface: T is the interface type).
    template <class T>
    T& put(std::shared_ptr<T> service) {
        T& r = *service;
        std::shared_ptr<void> old = std::exchange(items_[typeid(T)], std::move(service));
        return r;  // the old one goes after the new one is in place
    }
    // Null when none is set.
    template <class T>
    T* find() const {
        auto it = items_.find(typeid(T));
        return it == items_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    // The service of type T, default-made when none is set.
    template <class T>
    T& get() {
        if (T* t = find<T>()) return *t;
        return set(T{});
    }
    template <class T>
    void reset() {
        auto it = items_.find(typeid(T));
        if (it == items_.end()) return;
        std::shared_ptr<void> old = std::move(it->second);
        items_.erase(it);
    }
    // A service released here that looks another up finds none.
    void clear() {
        auto items = std::move(items_);
        items_.clear();
    }

private:
    std::map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace engine
