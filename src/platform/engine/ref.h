// engine::Ref<T>: weak handle to a scene object or component. Reads as null once the object has
// been destroyed; holding one keeps nothing alive. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/engine_object.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), token_(p ? objectOf(p)->lifeToken() : nullptr) {}
    template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), token_(o.token_) {}

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Identity compares what the handle reads now: two handles of destroyed objects are equal.
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

private:
    template <class U>
    friend class Ref;
    static const EngineObject* objectOf(const T* p) { return static_cast<const EngineObject*>(p); }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
