/*
 * Creates image objects and hands out the built-in sprites. Each sprite is made with its own 32 x
 * 32 texture on first request, then kept in a static map and shared by later callers.
 */
#include "platform/ui/default_controls.h"

#include <array>
#include <map>
#include <mutex>

#include "platform/engine/transform.h"
#include "platform/ui/texture.h"

namespace engine::ui {

Image* createImage(const std::string& name, Transform* parent) {
    GameObject* o = GameObject::createRect(name);
    if (parent) o->transform()->setParent(parent, false);
    return o->addComponent<Image>();
}

std::shared_ptr<Sprite> builtinSprite(std::string_view name) {
    static const std::array<const char*, 7> kNames{
        "UISprite", "Background", "InputFieldBackground", "Knob", "Checkmark", "DropdownArrow", "UIMask"};
    static std::mutex mu;
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> made;
    // Held over both lookup and creation, so two threads asking for the same new name cannot each
    // make a sprite.
    std::lock_guard lock(mu);
    if (auto it = made.find(name); it != made.end()) return it->second;
    for (const char* n : kNames) {
        if (name != n) continue;
        auto texture = std::make_shared<Texture2D>(n, 32, 32);
        auto sprite = std::make_shared<Sprite>(n, texture, Rect{0, 0, 32, 32}, glm::vec2(0.5f, 0.5f));
        made.emplace(n, sprite);
        return sprite;
    }
    return nullptr;
}

}  // namespace engine::ui
