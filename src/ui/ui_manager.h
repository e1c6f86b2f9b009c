// UI::UIManager: the panel manager, on its own object "UI.UIManager". When created it takes the
// scene object "UIRoot" (when there is one) as the root of the interface; its hooks are empty.
#pragma once

#include "foundation/vantor_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/ref.h"

namespace UI {

class UIManager : public VantorSingleton<UIManager> {
public:
    engine::GameObject* uiRoot() const { return uiRoot_.get(); }

protected:
    void awake() override;

private:
    engine::Ref<engine::GameObject> uiRoot_;
};

}  // namespace UI
