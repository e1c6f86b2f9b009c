/*
 * Exposes the panel manager and the input components to a script VM, one class binding per type.
 * The functions write into the VM they are given and keep nothing themselves, so a new VM needs
 * its own calls. Names land in the nested modules "UI" and "UI.Component" or in the global module.
 * A script function passed to show or showSync arrives as a std::function.
 */
#include "ui/ui_scripts.h"

#include "platform/lua/class.h"
#include "platform/lua/engine_module.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "platform/ui/text.h"
#include "ui/behaviour_components.h"
#include "ui/pointer_listeners.h"
#include "ui/press_input.h"
#include "ui/ui_gallery.h"
#include "ui/ui_helper_scripts.h"
#include "ui/ui_manager.h"

namespace UI {

void registerToolkitScripts(lua::Vm& vm) { lua::registerEngineModule(vm); }

void registerScripts(lua::Vm& vm) {
    lua::Module ui(vm, "UI");

    // Scripts reach only the members bound here; the layer parents, add, addProxy and the retired
    // calls stay on the C++ side. show and showSync are each bound twice through lambdas, because
    // a member pointer does not carry the default callback argument: show(name) needs a form of
    // its own beside show(name, callback).
    lua::Class<UIManager, engine::Component>(ui, "UIManager")
        .method("get", &UIManager::get)
        .method("isShow", &UIManager::isShow)
        .method("show", [](UIManager& m, const std::string& n) { m.show(n); })
        .method("show", [](UIManager& m, const std::string& n, std::function<void()> cb) { m.show(n, std::move(cb)); })
        .method("showSync", [](UIManager& m, const std::string& n) { m.showSync(n); })
        .method("showSync",
                [](UIManager& m, const std::string& n, std::function<void()> cb) { m.showSync(n, std::move(cb)); })
        .method("close", &UIManager::close)
        .method("closeAll", &UIManager::closeAll)
        .readonly("Canvas", [](UIManager& m) { return m.Canvas.get(); });

    // The child module gives the script path UI.Component. In the C++ below, the bare Component is
    // the namespace UI::Component, while the base class is written engine::Component.
    lua::Module comp = ui.child("Component");
    using Component::PressButton;
    using Component::PressChecker;
    // Case matters in script names: OnPointerDown is the method and onPointerDown a separate
    // property, and the same holds for the Up pair.
    lua::Class<PressButton, engine::ui::Button>(comp, "PressButton")
        .method("OnPointerDown", &PressButton::OnPointerDown)
        .method("OnPointerUp", &PressButton::OnPointerUp)
        .method("OnApplicationFocus", &PressButton::OnApplicationFocus)
        .method("addPointerDown", &PressButton::addPointerDown)
        .method("addPointerUp", &PressButton::addPointerUp)
        .property("onPointerDown", &PressButton::onPointerDown)
        .property("onPointerUp", &PressButton::onPointerUp);
    // isPress is bound for reading only, so a script cannot overwrite the pressed state.
    lua::Class<PressChecker, engine::Component>(comp, "PressChecker")
        .method("OnPointerDown", &PressChecker::OnPointerDown)
        .method("OnPointerUp", &PressChecker::OnPointerUp)
        .method("OnApplicationFocus", &PressChecker::OnApplicationFocus)
        .method("OnDisable", &PressChecker::OnDisable)
        .property("onPointerDown", &PressChecker::onPointerDown)
        .property("onPointerUp", &PressChecker::onPointerUp)
        .readonly("isPress", &PressChecker::isPress);

    // The gallery is not for scripts, but the script function given to its SetMoveEndActiong
    // receives an item: the item is known to scripts by identity only.
    lua::Class<UIGalleryItem, engine::Component>(lua::Module(vm), "UIGalleryItem");
}

void registerClickListener(lua::Vm& vm) {
    lua::Class<ClickListener, engine::Component>(lua::Module(vm), "ClickListener")
        .method("OnPointerClick", &ClickListener::OnPointerClick)
        .property("onPointerClick", &ClickListener::onPointerClick);
}

// OnDisable and OnApplicationFocus are bound beside the three drag steps, so scripts can call them
// directly as well.
void registerDragListener(lua::Vm& vm) {
    lua::Class<DragListener, engine::Component>(lua::Module(vm), "DragListener")
        .method("OnBeginDrag", &DragListener::OnBeginDrag)
        .method("OnDrag", &DragListener::OnDrag)
        .method("OnEndDrag", &DragListener::OnEndDrag)
        .method("OnDisable", &DragListener::OnDisable)
        .method("OnApplicationFocus", &DragListener::OnApplicationFocus)
        .property("onBeginDrag", &DragListener::onBeginDrag)
        .property("onDrag", &DragListener::onDrag)
        .property("onEndDrag", &DragListener::onEndDrag);
}

void registerHideGameObject(lua::Vm& vm) {
    lua::Class<HideGameObject, engine::Component>(lua::Module(vm), "HideGameObject")
        .property("AnimationTime", &HideGameObject::AnimationTime);
}

}  // namespace UI
