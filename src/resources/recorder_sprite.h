// RecorderSprite: a sprite named by sprite name and atlas name, as panel templates store it.
// An absent record is a null pointer; a record that exists converts to true.
#pragma once

#include <cstdint>
#include <string>

enum class SelectionState : int32_t { None = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

struct RecorderSprite {
    std::string name;
    std::string atlas;
    bool compressed = false;
    SelectionState state = SelectionState::None;
};
