// Press components: press and release callbacks with the data of the first press still held;
// a held press is released (release callback with that data) when disabled or on focus loss.
//   PressChecker  on any object
//   PressButton   a button keeping its click and states; press and release run the button's
//                 own handling first
// Each callback is one function (null: none); a second finger's press calls the press callback
// too, and the first release of any finger ends the held press.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"

namespace UI::Component {

using PointerCallback = std::function<void(engine::ui::PointerEventPtr)>;

class PressChecker : public engine::Component,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler {
public:
    using PointerEventPtr = engine::ui::PointerEventPtr;
    PointerEventPtr pointer;
    PointerCallback onPointerDown;
    PointerCallback onPointerUp;

    bool isPress() const { return pointer != nullptr; }
    void OnPointerDown(const PointerEventPtr& e) override {
        if (!pointer) pointer = e;
        if (onPointerDown) onPointerDown(e);
    }
    void OnPointerUp(const PointerEventPtr& e) override {
        pointer = nullptr;
        if (onPointerUp) onPointerUp(e);
    }
    void OnApplicationFocus(bool focus) {
        if (!focus) releaseHeld();
    }
    void OnDisable() { releaseHeld(); }

protected:
    void onDisable() override { OnDisable(); }
    void onApplicationFocus(bool focus) override { OnApplicationFocus(focus); }

private:
    void releaseHeld() {
        if (PointerEventPtr e = pointer) OnPointerUp(e);
    }
};

class PressButton : public engine::ui::Button {
public:
    using PointerEventPtr = engine::ui::PointerEventPtr;
    PointerEventPtr pointer;
    PointerCallback onPointerDown;
    PointerCallback onPointerUp;

    void OnPointerDown(const PointerEventPtr& e) override {
        Button::OnPointerDown(e);
        if (!pointer) pointer = e;
        if (onPointerDown) onPointerDown(e);
    }
    void OnPointerUp(const PointerEventPtr& e) override {
        Button::OnPointerUp(e);
        pointer = nullptr;
        if (onPointerUp) onPointerUp(e);
    }
    void OnApplicationFocus(bool focus) {
        if (!focus) releaseHeld();
    }
    // Replace the one handler of their event (null: nothing).
    void addPointerDown(PointerCallback fun) {
        if (fun) onPointerDown = std::move(fun);
    }
    void addPointerUp(PointerCallback fun) {
        if (fun) onPointerUp = std::move(fun);
    }

protected:
    void onDisable() override {
        Button::onDisable();
        releaseHeld();
    }
    void onApplicationFocus(bool focus) override { OnApplicationFocus(focus); }

private:
    void releaseHeld() {
        if (PointerEventPtr e = pointer) {
            pointer = nullptr;
            if (onPointerUp) onPointerUp(e);
        }
    }
};

}  // namespace UI::Component
