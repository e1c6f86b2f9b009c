// engine::ui::Canvas: the root of a tree of interface elements. Its late step raises
// willRenderCanvas, then rebuilds once every dirty graphic whose nearest canvas it is. A root
// canvas in overlay mode lays its rect transform over the screen: centred, sized to the screen
// divided by scaleFactor and scaled by scaleFactor, so that one world unit is one pixel.
#pragma once

#include "platform/engine/camera.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/runtime/event.h"

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component, public SerializedFields {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float scaleFactor = 1;
    int sortingOrder = 0;
    Event<> willRenderCanvas;
    // Template fields: "renderMode" (0..2), "scaleFactor", "sortingOrder".
    void fields(FieldIO& io) override {
        io("renderMode", renderMode)("scaleFactor", scaleFactor)("sortingOrder", sortingOrder);
    }

    bool isRootCanvas() const;
    // The camera its elements are seen through; null for overlay (screen point = world point).
    Camera* eventCamera() const;
    // Places a root overlay canvas over the screen (also done in every late step).
    void layOut();

protected:
    void awake() override { layOut(); }
    void lateUpdate() override;
};

}  // namespace engine::ui
