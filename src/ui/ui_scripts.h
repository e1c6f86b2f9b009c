// Registers the panel framework's classes for scripts:
//   registerScripts     "UI": UIManager (get, showSync, show, close, closeAll, isShow, Canvas
//                       read); "UI.Component": PressButton, PressChecker; UIGalleryItem without
//                       members (what a gallery's MoveEnd function receives). The gallery, the
//                       link text and the sprite animation are template components, not for scripts.
//   global              ClickListener, DragListener, HideGameObject (UIHelper: ui_helper_scripts.h)
//   registerToolkitScripts   the platform classes these pass: the engine's module
//                       (platform/lua/engine_module.h).
#pragma once

namespace lua {
class Vm;
}

namespace UI {

void registerScripts(lua::Vm& vm);
void registerClickListener(lua::Vm& vm);
void registerDragListener(lua::Vm& vm);
void registerHideGameObject(lua::Vm& vm);
void registerToolkitScripts(lua::Vm& vm);

}  // namespace UI
