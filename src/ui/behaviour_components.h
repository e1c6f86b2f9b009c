// Small behaviour components of panel templates:
//   HideGameObject  deactivates its object AnimationTime seconds (counted while active) after it
//                   became active, checked after each frame
//   keepSibling     keeps its object first, last or at a fixed sibling index, after each frame
// and UI::Base::InputWithState, a four-state edge detector for a held input.
#pragma once

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

class HideGameObject : public engine::Component, public engine::assets::SerializedFields {
public:
    float AnimationTime = 0;
    float CurPlayTime = 0;

    // "AnimationTime".
    void fields(engine::FieldIO& io) override { io("AnimationTime", AnimationTime); }

protected:
    void start() override { CurPlayTime = 0; }
    void lateUpdate() override {
        CurPlayTime += engine::Time::deltaTime();
        if (CurPlayTime >= AnimationTime) {
            CurPlayTime = 0;
            gameObject()->setActive(false);
        }
    }
};

class keepSibling : public engine::Component, public engine::assets::SerializedFields {
public:
    enum class SiblingType { First = 0, Last = 1, Index = 2 };
    SiblingType type = SiblingType::First;
    int index = 0;

    // "type" (0..2) and "index".
    void fields(engine::FieldIO& io) override { io("type", type)("index", index); }

protected:
    void lateUpdate() override {
        engine::Transform* t = transform();
        switch (type) {
            case SiblingType::First: place(t, 0); break;
            case SiblingType::Last: place(t, t->parent() ? t->parent()->childCount() - 1 : t->siblingIndex()); break;
            case SiblingType::Index:
                if (index >= 0) place(t, size_t(index));
                break;
        }
    }

private:
    static void place(engine::Transform* t, size_t i) {
        if (t->siblingIndex() != i) t->setSiblingIndex(i);
    }
};

namespace UI::Base {

class InputWithState {
public:
    enum class InputState { none = 0, down = 1, held = 2, up = 3 };
    InputState inputState = InputState::none;

    bool down() const { return inputState == InputState::down; }
    bool held() const { return inputState == InputState::held; }
    bool up() const { return inputState == InputState::up; }

    void updateInputState(bool hasInput) {
        switch (inputState) {
            case InputState::none: inputState = hasInput ? InputState::down : InputState::none; break;
            case InputState::down:
            case InputState::held: inputState = hasInput ? InputState::held : InputState::up; break;
            case InputState::up: inputState = hasInput ? InputState::down : InputState::none; break;
        }
    }
};

}  // namespace UI::Base
