// Default interface objects made by code: an image element, and the toolkit's built-in sprites
// by name (a fixed table; nothing is loaded).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

namespace engine::ui {

// A new active object with a rect transform (100 x 100) and an image, under parent when given.
Image* createImage(const std::string& name, Transform* parent = nullptr);
// "UISprite", "Background", "InputFieldBackground", "Knob", "Checkmark", "DropdownArrow",
// "UIMask": one shared sprite each; null for any other name.
std::shared_ptr<Sprite> builtinSprite(std::string_view name);

}  // namespace engine::ui
