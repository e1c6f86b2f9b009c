// Small pointer components whose callbacks scripts set:
//   ClickListener  a click that does not end a drag
//   DragListener   begin-drag, drag, end-drag; a drag in progress ends itself (end callback with
//                  the data of its first pointer) when disabled or on focus loss
// Each callback is one function (null: none).
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/ui/event_handlers.h"

class ClickListener : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    using PointerEventPtr = engine::ui::PointerEventPtr;
    std::function<void(PointerEventPtr)> onPointerClick;

    void OnPointerClick(const PointerEventPtr& e) override {
        if (!e->dragging && onPointerClick) onPointerClick(e);
    }
};

class DragListener : public engine::Component,
                     public engine::ui::IBeginDragHandler,
                     public engine::ui::IDragHandler,
                     public engine::ui::IEndDragHandler {
public:
    using PointerEventPtr = engine::ui::PointerEventPtr;
    PointerEventPtr pointer;
    std::function<void(PointerEventPtr)> onBeginDrag;
    std::function<void(PointerEventPtr)> onDrag;
    std::function<void(PointerEventPtr)> onEndDrag;

    void OnBeginDrag(const PointerEventPtr& e) override {
        if (!pointer) pointer = e;
        if (onBeginDrag) onBeginDrag(e);
    }
    void OnDrag(const PointerEventPtr& e) override {
        if (!pointer) pointer = e;
        if (onDrag) onDrag(e);
    }
    void OnEndDrag(const PointerEventPtr& e) override {
        pointer = nullptr;
        if (onEndDrag) onEndDrag(e);
    }
    void OnDisable() { endHeld(); }
    void OnApplicationFocus(bool focus) {
        if (!focus) endHeld();
    }

protected:
    void onDisable() override { OnDisable(); }
    void onApplicationFocus(bool focus) override { OnApplicationFocus(focus); }

private:
    void endHeld() {
        if (PointerEventPtr e = pointer) OnEndDrag(e);
    }
};
