// User-placed HUD positions. CustomPosition on a HUD element applies the placement saved under
// its object name N (world x and y, Euler angles, local scale; keys N + "X", N + "eulerAnglesX",
// N + "scaleX", ...) when it starts, after dropping placements of an older layout, and again
// whenever a setter saves N. CustomPositionSetter on a handle of the layout editor shows the
// saved placement, records the authored one once as the defaults (N + "DefaultX", ...), follows
// drags, snaps back when dropped overlapping another handle, and saves or resets on the events
// "onCustomPositionSave" / "onCustomPositionReset". A stored value of the wrong kind reads as the
// default, with one line naming the key. World z is never stored. Main thread only.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "platform/ui/event_handlers.h"
#include "ui/overlap_checker.h"

class CustomPosition : public engine::Component {
public:
    static inline const std::string Version = "newmainui02";

    void onCustomPositionUpdated(const std::string& name);

protected:
    void start() override;
    void onDestroy() override;
};

// Template field: "attachList" (names).
class CustomPositionSetter : public engine::Component,
                             public engine::SerializedFields,
                             public engine::ui::IDragHandler,
                             public engine::ui::IEndDragHandler {
public:
    std::vector<std::string> attachList;
    void fields(engine::FieldIO& io) override { io("attachList", attachList); }
    engine::Ref<UI::Component::OverlapChecker> _overlapChecker;

    void SetDefault();
    void DisplaySavedPosition();
    void onCustomPositionReset();
    void onCustomPositionSave();
    void updatePosition(glm::vec3 position);
    void OnDrag(const engine::ui::PointerEventPtr& e) override;
    void OnEndDrag(const engine::ui::PointerEventPtr& e) override;

protected:
    void onEnable() override { DisplaySavedPosition(); }
    void start() override;
    void onDestroy() override;
};

namespace HudPositions {
// The saved placement under name, each value defaulting to the transform's current one.
void applySaved(engine::Transform* t, const std::string& name);
// A stored float, or def when absent; a value of another kind gives def and one line.
float readFloat(const std::string& key, float def);
}  // namespace HudPositions
