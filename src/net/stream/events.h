// Morvek::Events: the static facade over the one process-wide event center.
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "net/stream/event_center.h"

namespace Morvek {

class Events {
public:
    static EventCenter& center();
    static bool isReg(std::string_view evtName) { return center().isReg(evtName); }

    // Each argument becomes one element of the list. A single object array (EventArgs or
    // engine::ValueList) is the list itself; wrap it in an engine::Value to pass it as one element.
    template <class... A>
    static void fire(std::string_view evtName, A&&... args) {
        if constexpr (sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, EventArgs> && ...)) {
            center().fire(evtName, EventArgs(std::forward<A>(args)...));
        } else if constexpr (sizeof...(A) == 1 && (std::is_same_v<std::remove_cvref_t<A>, engine::ValueList> && ...)) {
            center().fire(evtName, engine::ValueList(std::forward<A>(args)...));
        } else {
            center().fire(evtName, engine::ValueList{engine::Value(std::forward<A>(args))...});
        }
    }

    template <class T, class C, class R, class... P, std::enable_if_t<std::is_base_of_v<C, T>, int> = 0>
    static void add(std::string_view evtName, T* owner, R (C::*method)(P...)) {
        center().add(evtName, owner, method);
    }
    template <class T, class C, class R, class... P, std::enable_if_t<std::is_base_of_v<C, T>, int> = 0>
    static void add(std::string_view evtName, const T* owner, R (C::*method)(P...) const) {
        center().add(evtName, owner, method);
    }
    template <class F, std::enable_if_t<!std::is_member_pointer_v<std::decay_t<F>>, int> = 0>
    static void add(std::string_view evtName, const void* owner, F&& handler) {
        center().add(evtName, owner, std::forward<F>(handler));
    }

    static void remove(const void* target) { center().remove(target); }
};

}  // namespace Morvek
