// Registers UIHelper for scripts (global module, every operation) and the platform classes its
// operations take when nothing registered them before: engine.RectTransform, engine.UI.Sprite,
// engine.Material.
#pragma once

namespace lua {
class Vm;
}

namespace UI {

void registerUIHelper(lua::Vm& vm);

}  // namespace UI
