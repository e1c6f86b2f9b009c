// Everything the UI area registers for scripts, and the panel manager's singleton.
#pragma once

#include "platform/lua/class.h"
#include "platform/lua/vm.h"
#include "ui/ui_helper_scripts.h"
#include "ui/ui_manager.h"
#include "ui/ui_scripts.h"

namespace UI {

inline void registerAreaScripts(lua::Vm& vm) {
    registerUIHelper(vm);
    registerDragListener(vm);
    registerClickListener(vm);
    registerHideGameObject(vm);
    registerToolkitScripts(vm);
    registerScripts(vm);
    // Start-up registers the manager bases; the tests need the singleton's instance only.
    lua::Class<VantorSingleton<UIManager>>(lua::Module(vm), "VantorSingleton_UI_UIManager")
        .staticReadonly("instance", [] { return VantorSingleton<UIManager>::instance(); });
}

}  // namespace UI
