#include "ui/ui_manager.h"

#include "platform/engine/world.h"

namespace UI {

void UIManager::awake() { uiRoot_ = engine::World::current().find("UIRoot"); }

}  // namespace UI
