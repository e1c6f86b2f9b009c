// Registers the panel framework's classes for scripts:
//   "UI"            UIManager (get, showSync, show, close, closeAll, isShow, Canvas read)
//   "UI.Component"  PressButton, PressChecker
//   global          VantorSingleton_UI_UIManager (instance), ClickListener, DragListener,
//                   HideGameObject, UIHelper (ui_helper_scripts.h)
// and, when nothing registered them before, the platform classes these pass: engine.Component,
// engine.GameObject, engine.Transform, engine.UI.Canvas, engine.UI.Selectable and engine.UI.Button,
// engine.EventSystems.BaseEventData and PointerEventData; then the toolkit's controls
// (engine.CanvasGroup, engine.UI.Graphic ... Outline) with their plain members.
#pragma once

namespace lua {
class Vm;
}

namespace UI {

void registerScripts(lua::Vm& vm);

}  // namespace UI
