#include "ui/ui_scripts.h"

#include "platform/lua/class.h"
#include "platform/lua/engine_classes.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/mesh_effects.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"
#include "ui/behaviour_components.h"
#include "ui/pointer_listeners.h"
#include "ui/press_input.h"
#include "ui/ui_helper_scripts.h"
#include "ui/ui_manager.h"

namespace UI {

namespace {

using engine::ui::PointerEventData;
using engine::ui::PointerEventPtr;

template <class T>
bool registered(lua::Vm& vm) {
    return vm.classes().find<T>() != nullptr;
}

void platformClasses(lua::Vm& vm) {
    lua::registerEngineClasses(vm);
    lua::Module eng(vm, "engine");
    lua::Module ui = eng.child("UI");
    if (!registered<engine::ui::Canvas>(vm))
        lua::Class<engine::ui::Canvas, engine::Component>(ui, "Canvas")
            .property("scaleFactor", &engine::ui::Canvas::scaleFactor)
            .property("sortingOrder", &engine::ui::Canvas::sortingOrder)
            .readonly("renderMode", [](engine::ui::Canvas& c) { return static_cast<int>(c.renderMode); });
    if (!registered<engine::ui::Selectable>(vm))
        lua::Class<engine::ui::Selectable, engine::Component>(ui, "Selectable")
            .property("interactable", &engine::ui::Selectable::interactable, &engine::ui::Selectable::setInteractable);
    if (!registered<engine::ui::Button>(vm)) lua::Class<engine::ui::Button, engine::ui::Selectable>(ui, "Button");
    lua::Module es = eng.child("EventSystems");
    if (!registered<engine::ui::BaseEventData>(vm))
        lua::Class<engine::ui::BaseEventData, engine::Object>(es, "BaseEventData")
            .property("used", &engine::ui::BaseEventData::used)
            .readonly("selectedObject", [](engine::ui::BaseEventData& e) { return e.selectedObject.get(); });
    if (!registered<PointerEventData>(vm))
        lua::Class<PointerEventData, engine::ui::BaseEventData>(es, "PointerEventData")
            .property("pointerId", &PointerEventData::pointerId)
            .property("position", &PointerEventData::position)
            .property("delta", &PointerEventData::delta)
            .property("pressPosition", &PointerEventData::pressPosition)
            .property("scrollDelta", &PointerEventData::scrollDelta)
            .property("dragging", &PointerEventData::dragging)
            .property("eligibleForClick", &PointerEventData::eligibleForClick)
            .property("clickCount", &PointerEventData::clickCount)
            .readonly("pointerEnter", [](PointerEventData& e) { return e.pointerEnter.get(); })
            .readonly("pointerPress", [](PointerEventData& e) { return e.pointerPress.get(); })
            .readonly("pointerDrag", [](PointerEventData& e) { return e.pointerDrag.get(); });
}

// The toolkit's controls with their plain members; their events are reached through UIHelper.
void toolkitClasses(lua::Vm& vm) {
    using namespace engine::ui;
    lua::Module eng(vm, "engine");
    lua::Module ui = eng.child("UI");
    lua::Class<CanvasGroup, engine::Component>(eng, "CanvasGroup").property("alpha", &CanvasGroup::alpha);
    lua::Class<CanvasScaler, engine::Component>(ui, "CanvasScaler")
        .property("referenceResolution", &CanvasScaler::referenceResolution)
        .property("screenMatchMode", &CanvasScaler::screenMatchMode)
        .property("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    lua::Class<Graphic, engine::Component>(ui, "Graphic")
        .property("color", &Graphic::color, &Graphic::setColor)
        .property("raycastTarget", &Graphic::raycastTarget)
        .method("SetVerticesDirty", &Graphic::setVerticesDirty)
        .method("SetAllDirty", &Graphic::setAllDirty);
    lua::Class<MaskableGraphic, Graphic>(ui, "MaskableGraphic").property("maskable", &MaskableGraphic::maskable);
    lua::Class<Image, MaskableGraphic>(ui, "Image").method("SetNativeSize", &Image::setNativeSize);
    lua::Class<RawImage, MaskableGraphic>(ui, "RawImage").property("uvRect", &RawImage::uvRect, &RawImage::setUvRect);
    lua::Class<Text, MaskableGraphic>(ui, "Text")
        .property("text", [](Text& t) { return t.text(); }, [](Text& t, const std::string& v) { t.setText(v); })
        .property("fontSize", &Text::fontSize);
    lua::Class<Toggle, Selectable>(ui, "Toggle")
        .property("isOn", &Toggle::isOn, &Toggle::setIsOn)
        .property("group", &Toggle::group, &Toggle::setGroup);
    lua::Class<ToggleGroup, engine::Component>(ui, "ToggleGroup")
        .property("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .method("NotifyToggleOn", [](ToggleGroup& g, Toggle* t) { g.notifyToggleOn(t); })
        .method("AnyTogglesOn", &ToggleGroup::anyTogglesOn)
        .method("SetAllTogglesOff", [](ToggleGroup& g) { g.setAllTogglesOff(); });
    lua::Class<Slider, Selectable>(ui, "Slider")
        .property("value", &Slider::value, &Slider::setValue)
        .property("minValue", &Slider::minValue)
        .property("maxValue", &Slider::maxValue)
        .property("wholeNumbers", &Slider::wholeNumbers);
    lua::Class<Scrollbar, Selectable>(ui, "Scrollbar")
        .property("value", &Scrollbar::value, &Scrollbar::setValue)
        .property("size", &Scrollbar::size);
    lua::Class<Dropdown, Selectable>(ui, "Dropdown")
        .property("value", &Dropdown::value, &Dropdown::setValue)
        .method("RefreshShownValue", &Dropdown::refreshShownValue)
        .method("ClearOptions", &Dropdown::clearOptions);
    lua::Class<InputField, Selectable>(ui, "InputField")
        .property("text", [](InputField& f) { return f.text(); }, [](InputField& f, const std::string& v) { f.setText(v); })
        .property("characterLimit", &InputField::characterLimit);
    lua::Class<ScrollRect, engine::Component>(ui, "ScrollRect")
        .property("horizontal", &ScrollRect::horizontal)
        .property("vertical", &ScrollRect::vertical)
        .property("movementType", [](ScrollRect& r) { return static_cast<int>(r.movementType); },
                  [](ScrollRect& r, int v) {
                      if (v >= 0 && v <= 2) r.movementType = static_cast<ScrollRect::MovementType>(v);
                  });
    lua::Class<LayoutGroup, engine::Component>(ui, "LayoutGroup");
    lua::Class<GridLayoutGroup, LayoutGroup>(ui, "GridLayoutGroup")
        .property("cellSize", &GridLayoutGroup::cellSize)
        .property("spacing", &GridLayoutGroup::spacing)
        .property("constraintCount", &GridLayoutGroup::constraintCount);
    lua::Class<LayoutElement, engine::Component>(ui, "LayoutElement")
        .property("preferredWidth", &LayoutElement::preferredWidth)
        .property("preferredHeight", &LayoutElement::preferredHeight)
        .property("ignoreLayout", &LayoutElement::ignoreLayout);
    lua::Class<BaseMeshEffect, engine::Component>(ui, "BaseMeshEffect");
    lua::Class<Shadow, BaseMeshEffect>(ui, "Shadow")
        .property("effectColor", &Shadow::effectColor)
        .property("effectDistance", &Shadow::effectDistance);
    lua::Class<Outline, Shadow>(ui, "Outline");
}

}  // namespace

void registerScripts(lua::Vm& vm) {
    platformClasses(vm);
    toolkitClasses(vm);
    lua::Module global(vm);
    lua::Module ui(vm, "UI");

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
    lua::Class<VantorSingleton<UIManager>, engine::Component>(global, "VantorSingleton_UI_UIManager")
        .staticReadonly("instance", [] { return VantorSingleton<UIManager>::instance(); });

    lua::Module comp = ui.child("Component");
    using Component::PressButton;
    using Component::PressChecker;
    lua::Class<PressButton, engine::ui::Button>(comp, "PressButton")
        .method("OnPointerDown", &PressButton::OnPointerDown)
        .method("OnPointerUp", &PressButton::OnPointerUp)
        .method("OnApplicationFocus", &PressButton::OnApplicationFocus)
        .method("addPointerDown", &PressButton::addPointerDown)
        .method("addPointerUp", &PressButton::addPointerUp)
        .property("onPointerDown", &PressButton::onPointerDown)
        .property("onPointerUp", &PressButton::onPointerUp);
    lua::Class<PressChecker, engine::Component>(comp, "PressChecker")
        .method("OnPointerDown", &PressChecker::OnPointerDown)
        .method("OnPointerUp", &PressChecker::OnPointerUp)
        .method("OnApplicationFocus", &PressChecker::OnApplicationFocus)
        .method("OnDisable", &PressChecker::OnDisable)
        .property("onPointerDown", &PressChecker::onPointerDown)
        .property("onPointerUp", &PressChecker::onPointerUp)
        .readonly("isPress", &PressChecker::isPress);

    lua::Class<ClickListener, engine::Component>(global, "ClickListener")
        .method("OnPointerClick", &ClickListener::OnPointerClick)
        .property("onPointerClick", &ClickListener::onPointerClick);
    lua::Class<DragListener, engine::Component>(global, "DragListener")
        .method("OnBeginDrag", &DragListener::OnBeginDrag)
        .method("OnDrag", &DragListener::OnDrag)
        .method("OnEndDrag", &DragListener::OnEndDrag)
        .method("OnDisable", &DragListener::OnDisable)
        .method("OnApplicationFocus", &DragListener::OnApplicationFocus)
        .property("onBeginDrag", &DragListener::onBeginDrag)
        .property("onDrag", &DragListener::onDrag)
        .property("onEndDrag", &DragListener::onEndDrag);
    lua::Class<HideGameObject, engine::Component>(global, "HideGameObject").property("AnimationTime", &HideGameObject::AnimationTime);
    registerUIHelper(vm);
}

}  // namespace UI
