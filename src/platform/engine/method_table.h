// engine::MethodTable: the methods of a component class that the engine may call by name (delayed
// calls, animation-clip events, messages). Each takes no argument or one int. A class lists its
// own in an override of Component::methods(), starting from its base class's table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

class MethodTable {
public:
    struct Method {
        std::string name;
        std::function<void(Component&, int)> call;  // the int is dropped by argument-less methods
        bool takesInt = false;
    };

    MethodTable() = default;
    MethodTable(const MethodTable&) = default;  // a derived class starts from its base's table

    template <class T>
    MethodTable& add(std::string name, void (T::*m)()) {
        return put({std::move(name), [m](Component& c, int) { (static_cast<T&>(c).*m)(); }, false});
    }
    template <class T>
    MethodTable& add(std::string name, void (T::*m)(int)) {
        return put({std::move(name), [m](Component& c, int v) { (static_cast<T&>(c).*m)(v); }, true});
    }
    // Null when the class has no method of that name (compared exactly).
    const Method* find(std::string_view name) const {
        for (auto& m : methods_)
            if (m.name == name) return &m;
        return nullptr;
    }

private:
    MethodTable& put(Method m) {
        for (auto& e : methods_)
            if (e.name == m.name) {
                e = std::move(m);  // a derived class's method hides the base's
                return *this;
            }
        methods_.push_back(std::move(m));
        return *this;
    }
    std::vector<Method> methods_;
};

}  // namespace engine
