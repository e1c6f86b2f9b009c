// Extension: small stateless helpers shared by host code and the scripts: emptiness tests, clock
// texts, name and path pieces, vectors on byte streams, components by type or by type name, and
// sequence helpers. Main thread only (the component helpers touch the current world).
//
// Text results are empty (nullopt) where the input text is null or empty; C++ callers pass null
// text as an empty view.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"
#include "platform/engine/world.h"
#include "platform/runtime/value.h"

namespace Morvek {
class BytesStream;
}

namespace extension_detail {
template <class T>
concept Nullable = requires(const T& v) {
    v == nullptr;
};
template <class C>
concept Sequence = std::ranges::sized_range<const C> && !std::convertible_to<const C&, std::string_view>;
std::size_t randomIndex(std::size_t count);
}  // namespace extension_detail

class Extension {
public:
    Extension() = delete;

    // Tests and text.
    static bool isNullOrEmpty(std::string_view str) { return str.empty(); }
    template <extension_detail::Sequence C>
    static bool isNullOrEmpty(const C* sequence) {
        return !sequence || std::ranges::empty(*sequence);
    }
    template <extension_detail::Sequence C>
    static bool isNullOrEmpty(const C& sequence) {
        return std::ranges::empty(sequence);
    }
    // A plain reference test: a destroyed scene object that is still referenced is not null.
    static bool isNull(const void* o) { return o == nullptr; }
    template <class T>
    static bool isNull(const std::shared_ptr<T>& o) {
        return o == nullptr;
    }
    static bool isNull(const engine::Value& o) { return o.isNil(); }

    // ASCII letters only, at least one.
    static bool isLetter(std::string_view str);
    // One character: upper-cased as it is; longer: trimmed, then its first letter upper-cased
    // (all white space gives ""). Case changes apply to ASCII letters.
    static std::optional<std::string> firstLetterUpper(std::string_view str);
    // "login", "loginPanel", "loginpanel" all give "LoginPanel".
    static std::optional<std::string> getPanelName(std::string_view str);
    // Removes blanks, tabs and line feeds; carriage returns stay.
    static std::optional<std::string> trimAll(std::string_view str);

    // Clock text: "m:ss" up to an hour (a full hour is "60:00"), then "hh:mm:ss" with hours not
    // wrapped at a day.
    static std::string toTime(int seconds);
    static std::string toTime(std::uint16_t seconds) { return toTime(static_cast<int>(seconds)); }

    // Paths: "/" and "\" both separate.
    // Before the last separator ("" when there is none).
    static std::optional<std::string> getDirectory(std::string_view str);
    // After the last separator (the whole text when there is none).
    static std::optional<std::string> getDirectoryName(std::string_view str);
    // getDirectoryName without the part from its last "." on.
    static std::optional<std::string> getFileName(std::string_view str);
    // From the first "Assets/" on (the whole text when there is none), with "/" separators.
    static std::optional<std::string> getRelativePath(std::string_view path);
    // Under the application's data folder unless the path already contains it.
    static std::string getObsolutePath(std::string_view path);

    // Vectors as the stream's 16-bit fixed-point floats, x first.
    static glm::vec2 readVector2(Morvek::BytesStream& stream);
    static glm::vec3 readVector3(Morvek::BytesStream& stream);
    static void write(Morvek::BytesStream& stream, const glm::vec2& vector);
    static void write(Morvek::BytesStream& stream, const glm::vec3& vector);

    // Component types by name. Only the types registered in code are found (the component
    // registry, "Module.Type"); nothing is ever loaded by a name. The registered name, or none.
    static std::optional<std::string> getType(std::string_view TypeName);

    // The object's component of the named type, or a new one; none for an unknown type.
    static engine::Component* addComponent(engine::Ref<engine::GameObject> go, std::string_view name);
    static engine::Component* addComponent(engine::Ref<engine::Transform> trans, std::string_view name);

    template <class T>
    static T* addComponent(engine::Ref<engine::Component> component) {
        engine::GameObject* go = objectOf(component);
        if (!go) return nullptr;
        if (T* found = go->getComponent<T>()) return found;
        return go->addComponent<T>();
    }

    // The first component of the named type is destroyed at the end of the frame.
    static void removeComponent(engine::Ref<engine::GameObject> go, std::string_view name);

    // End of frame: the first T on the object, or with includeChild every T in its subtree.
    template <class T>
    static void removeComponent(engine::Ref<engine::Component> component, bool includeChild) {
        engine::GameObject* go = objectOf(component);
        if (!go) return;
        if (!includeChild) {
            if (T* t = go->getComponent<T>()) engine::destroy(t);
            return;
        }
        for (T* t : go->getComponentsInChildren<T>(true)) engine::destroy(t);
    }

    // At once: every T on the object, or with includeChild in its whole subtree.
    template <class T>
    static void removeComponent(engine::Ref<engine::GameObject> go, bool includeChild) {
        engine::GameObject* o = go.get();
        if (!o) return;
        auto found = includeChild ? o->getComponentsInChildren<T>(true) : o->getComponents<T>();
        for (T* t : found) engine::destroyNow(t);
    }

    template <class T>
    static T* addChild(engine::Ref<engine::Transform> node, std::string name, const glm::vec3& position) {
        engine::GameObject* go = engine::GameObject::create(std::move(name));
        go->transform()->setParent(node.get(), true);
        go->transform()->setLocalPosition(position);
        go->transform()->setLocalScale(glm::vec3(1, 1, 1));
        return go->addComponent<T>();
    }

    // The T of the descendant at the relative path name ("a/b" allowed).
    template <class T>
    static T* find(engine::Ref<engine::Transform> node, std::string_view name, bool addComponent) {
        engine::Transform* n = node.get();
        if (!n || name.empty()) return nullptr;
        engine::Transform* child = n->find(name);
        return child ? componentOf<T>(child->gameObject(), addComponent) : nullptr;
    }

    // One entry per direct child named exactly name, in child order; an entry is null when the
    // child has no T and none is added.
    template <class T>
    static std::optional<std::vector<T*>> findChilds(engine::Ref<engine::Transform> node, std::string_view name,
                                                     bool addComponent) {
        engine::Transform* n = node.get();
        if (!n || name.empty()) return std::nullopt;
        std::vector<T*> found;
        for (engine::Transform* child : std::vector<engine::Transform*>(n->children()))
            if (child->gameObject()->name() == name) found.push_back(componentOf<T>(child->gameObject(), addComponent));
        return found;
    }

    // Sequences.
    template <std::ranges::random_access_range R>
    static std::optional<std::ranges::range_value_t<R>> random(const R* sequence) {
        if (!sequence || std::ranges::empty(*sequence)) return std::nullopt;
        auto n = static_cast<std::size_t>(std::ranges::size(*sequence));
        return std::ranges::begin(*sequence)[extension_detail::randomIndex(n)];
    }
    template <std::ranges::random_access_range R>
    static std::optional<std::ranges::range_value_t<R>> random(const R& sequence) {
        return random(&sequence);
    }

    // Position of the first element equal to item; a null item or element never matches.
    template <std::ranges::input_range R, class T>
    static std::optional<int> indexOf(const R* sequence, const T& item) {
        if (!sequence) return std::nullopt;
        if constexpr (extension_detail::Nullable<T>)
            if (item == nullptr) return std::nullopt;
        int i = 0;
        for (const auto& element : *sequence) {
            bool empty = false;
            if constexpr (extension_detail::Nullable<std::ranges::range_value_t<R>>) empty = element == nullptr;
            if (!empty && element == item) return i;
            ++i;
        }
        return std::nullopt;
    }
    template <std::ranges::input_range R, class T>
    static std::optional<int> indexOf(const R& sequence, const T& item) {
        return indexOf(&sequence, item);
    }

    // action(element) or action(element, position), in order; an exception ends the walk.
    template <std::ranges::input_range R, class F>
    static void forEach(const R* sequence, F&& action) {
        if (!sequence) return;
        int i = 0;
        for (const auto& element : *sequence) {
            if constexpr (std::invocable<F&, decltype(element), int>) action(element, i++);
            else action(element);
        }
    }
    template <std::ranges::input_range R, class F>
    static void forEach(const R& sequence, F&& action) {
        forEach(&sequence, std::forward<F>(action));
    }

private:
    static engine::GameObject* objectOf(const engine::Ref<engine::Component>& component) {
        engine::Component* c = component.get();
        engine::GameObject* go = c ? c->gameObject() : nullptr;
        return go && go->alive() ? go : nullptr;
    }
    template <class T>
    static T* componentOf(engine::GameObject* go, bool add) {
        T* t = go->getComponent<T>();
        return !t && add ? go->addComponent<T>() : t;
    }
};
