/*
 * Makes the interface component types available by name and gives four of them a method that
 * template listeners can call. The types go into ComponentRegistry and the methods into UIMethods.
 * readPersistentCalls looks in both, so registration has to come before a template with listeners
 * is read; otherwise its entries are logged and dropped.
 */
#include "platform/ui/ui_components.h"

#include <mutex>

#include "platform/engine/component_registry.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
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

namespace engine::ui {

namespace {

template <class T>
void reg() {
    ComponentRegistry::instance().add<T>();
}

// Anything that is not a number, nil included, becomes 0, so a slider called without an argument
// is set to 0.
float number(const Value& v) { return v.isNumber() ? float(v.toDouble()) : 0.f; }

}  // namespace

void registerComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        reg<Canvas>();
        reg<CanvasScaler>();
        reg<CanvasGroup>();
        reg<Image>();
        reg<RawImage>();
        reg<Text>();
        reg<Selectable>();
        reg<Button>();
        reg<Toggle>();
        reg<ToggleGroup>();
        reg<Slider>();
        reg<Dropdown>();
        reg<InputField>();
        reg<ScrollRect>();
        reg<Scrollbar>();
        reg<HorizontalLayoutGroup>();
        reg<VerticalLayoutGroup>();
        reg<GridLayoutGroup>();
        reg<LayoutElement>();
        reg<Shadow>();
        reg<Outline>();
        reg<EventSystem>();
        reg<EventTrigger>();

        // The cast is unchecked: it relies on readPersistentCalls pairing a method with a
        // component whose typeName equals the name used as key here.
        UIMethods::add(typeName<Text>(), "setText", [](Component& c, const Value& v) {
            static_cast<Text&>(c).setText(v.is<std::string>() ? v.as<std::string>() : v.toString());
        });
        // Strictly bool: a number 1 or the string "true" turns the toggle off, as nil does.
        UIMethods::add(typeName<Toggle>(), "setIsOn", [](Component& c, const Value& v) {
            static_cast<Toggle&>(c).setIsOn(v.is<bool>() && v.as<bool>());
        });
        UIMethods::add(typeName<Slider>(), "setValue",
                       [](Component& c, const Value& v) { static_cast<Slider&>(c).setValue(number(v)); });
        UIMethods::add(typeName<Button>(), "onClick",
                       [](Component& c, const Value&) { static_cast<Button&>(c).onClick.invoke(); });
    });
}

}  // namespace engine::ui
