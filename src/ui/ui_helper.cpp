/*
 * Stateless static helpers that guard calls on engine widgets: raw engine pointers pass through
 * live() before the object is touched. Listener helpers then move the caller's function into the
 * widget's own event, while the Transform events share addTrigger, which picks the event by member
 * pointer. Tween helpers start an animation and keep no handle to it, so where a function is
 * taken, that is how the caller learns of the end. Screen positions go through
 * UICoordinateConvertor before they are compared with or written to a transform.
 */
#include "ui/ui_helper.h"

#include <charconv>

#include "platform/engine/component_registry.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/event_trigger_listener.h"
#include "ui/press_input.h"
#include "ui/ui_coordinate_convertor.h"

using namespace engine::ui;

namespace {

// Turns a null or destroyed object into null, so one test covers both and the result can be fed
// straight into a cast. alive() is called on the object itself, so p must point to an object whose
// storage still exists.
template <class T>
T* live(T* p) {
    return p && p->alive() ? p : nullptr;
}

// Shared body of the Transform events below. The member pointer selects which delegate of the
// listener receives the function. The GameObject passed by the delegate is dropped, because Fn
// takes no arguments.
void addTrigger(engine::Transform* trans, UIHelper::Fn func,
                EventTriggerListener::UIDelegate EventTriggerListener::*event) {
    if (!live(trans) || !func) return;
    EventTriggerListener* l = EventTriggerListener::GetListener(trans->gameObject());
    if (!l) return;
    (l->*event).add([func = std::move(func)](engine::GameObject*) { func(); });
}

}  // namespace

void UIHelper::removeAllButtonClick(Button* button) {
    if (live(button)) button->onClick.removeAllListeners();
}

void UIHelper::addButtonClick(Button* button, Fn fun) {
    // Nothing checks for duplicates here: wiring a reused button twice adds two listeners, so call
    // removeAllButtonClick first when the new function should replace the old.
    if (live(button) && fun) button->onClick.addListener(std::move(fun));
}

void UIHelper::removeAllStateChanged(Toggle* toggle) {
    if (live(toggle)) toggle->onValueChanged.removeAllListeners();
}

void UIHelper::onStateChanged(Toggle* toggle, std::function<void(bool)> fun) {
    if (live(toggle) && fun) toggle->onValueChanged.addListener(std::move(fun));
}

void UIHelper::removeAllInputValueChanged(InputField* input) {
    if (live(input)) input->onValueChanged.removeAllListeners();
}

// Works on the same toggle event as onStateChanged, so functions added there are dropped too.
void UIHelper::removeAllInputValueChanged(Toggle* toggle) { removeAllStateChanged(toggle); }

void UIHelper::onInputValueChanged(InputField* input, std::function<void(std::string)> fun) {
    if (live(input) && fun) input->onValueChanged.addListener(std::move(fun));
}

void UIHelper::onEndEditor(InputField* input, std::function<void(std::string)> func) {
    // onEndEdit is a separate event from onValueChanged, so removeAllInputValueChanged leaves
    // these functions in place and removeEndEditor leaves the others.
    if (live(input) && func) input->onEndEdit.addListener(std::move(func));
}

void UIHelper::removeEndEditor(InputField* input) {
    if (live(input)) input->onEndEdit.removeAllListeners();
}

void UIHelper::addSliderValueChanged(Slider* slider, std::function<void(float)> fun) {
    if (live(slider) && fun) slider->onValueChanged.addListener(std::move(fun));
}

void UIHelper::removeSliderListener(Slider* slider) {
    if (live(slider)) slider->onValueChanged.removeAllListeners();
}

void UIHelper::addDropDownValueChanged(Dropdown* dropdown, std::function<void(int)> func) {
    if (!live(dropdown)) return;
    // Unlike in addSliderValueChanged, an empty function is acted on rather than ignored.
    if (func) dropdown->onValueChanged.addListener(std::move(func));
    else dropdown->onValueChanged.removeAllListeners();
}

void UIHelper::removeDropDownValueChanged(Dropdown* dropdown) {
    if (live(dropdown)) dropdown->onValueChanged.removeAllListeners();
}

void UIHelper::addDropDownOptions(Dropdown* dropdown, const std::vector<std::string>* names,
                                  const std::vector<SpritePtr>* images) {
    if (!live(dropdown) || !names) return;
    bool withImages = images && !images->empty();
    for (size_t i = 0; i < names->size(); ++i) {
        Dropdown::OptionData o{(*names)[i], nullptr};
        // Images pair with names by index, and names beyond the last image fall back to the first
        // one. With three names and two images, the options get images 0, 1 and 0; surplus images
        // are not used.
        if (withImages) o.image = i < images->size() ? (*images)[i] : (*images)[0];
        // Options are appended, so calling this twice lists the names twice.
        dropdown->options.push_back(std::move(o));
    }
}

std::optional<std::string> UIHelper::getDropDownOptionText(Dropdown* dropdown, int idSelect) {
    // Valid indices run from 0 to size - 1: with three options, 3 and -1 both give nullopt. The
    // negative test comes before the cast because size_t cannot hold a negative index.
    if (!live(dropdown) || idSelect < 0 || static_cast<size_t>(idSelect) >= dropdown->options.size())
        return std::nullopt;
    return dropdown->options[static_cast<size_t>(idSelect)].text;
}

void UIHelper::setDropDownOption(Dropdown* dropdown, int idSelect, const std::string& text, SpritePtr image) {
    if (!live(dropdown) || idSelect < 0 || static_cast<size_t>(idSelect) >= dropdown->options.size()) return;
    auto& o = dropdown->options[static_cast<size_t>(idSelect)];
    o.text = text;
    // A null image keeps the option's current one, so the text can be changed alone, but an image
    // cannot be cleared this way.
    if (image) o.image = std::move(image);
}

void UIHelper::switchToggleOn(ToggleGroup* toggleGroup, Toggle* toggle) {
    if (!live(toggleGroup)) {
        engine::Log::error("switchToggleOn toggleGroup is null ");
        return;
    }
    if (!live(toggle)) return;
    bool allow = toggleGroup->allowSwitchOff;
    // While the flag is true the group tolerates having no toggle on, so toggles can change one
    // after another.
    toggleGroup->allowSwitchOff = true;
    // Puts the flag back when the function is left, also when a listener run by setIsOn throws.
    // The group is checked again because such a listener may have destroyed it.
    struct Restore {
        ToggleGroup* g;
        bool allow;
        ~Restore() {
            if (g->alive()) g->allowSwitchOff = allow;
        }
    } restore{toggleGroup, allow};
    toggle->setIsOn(true);
    // A toggle that belongs to another group is still turned on, but this group is not told about
    // it.
    if (toggle->group() == toggleGroup) toggleGroup->notifyToggleOn(toggle);
}

void UIHelper::addPointerDown(Button* button, std::function<void(PointerEventPtr)> fun) {
    // live() yields null for a null or destroyed button and dynamic_cast passes null through, so
    // those cases and a plain Button all end in doing nothing.
    if (auto* p = dynamic_cast<UI::Component::PressButton*>(live(button))) p->addPointerDown(std::move(fun));
}

void UIHelper::addPointerUp(Button* button, std::function<void(PointerEventPtr)> fun) {
    if (auto* p = dynamic_cast<UI::Component::PressButton*>(live(button))) p->addPointerUp(std::move(fun));
}

void UIHelper::removePointer(Button* button) {
    if (!live(button)) {
        engine::Log::error("removePointer button is null;");
        return;
    }
    // Both handlers go at once; a button that is not a PressButton passes silently.
    if (auto* p = dynamic_cast<UI::Component::PressButton*>(button)) {
        p->onPointerDown = nullptr;
        p->onPointerUp = nullptr;
    }
}

void UIHelper::addClickEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onPointerClick);
}
void UIHelper::addDeselectEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onDeselect);
}
void UIHelper::addBeginDragEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onBeginDrag);
}
void UIHelper::addEndDragEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onEndDrag);
}
void UIHelper::addDragEvent(engine::Transform* t, Fn f) { addTrigger(t, std::move(f), &EventTriggerListener::onDrag); }
void UIHelper::addDownEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onPointerDown);
}
void UIHelper::addUpEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onPointerUp);
}
void UIHelper::addExitEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onPointerExit);
}
void UIHelper::addSelectEvent(engine::Transform* t, Fn f) {
    addTrigger(t, std::move(f), &EventTriggerListener::onSelect);
}

void UIHelper::removeAllEvent(engine::Transform* trans) {
    if (!live(trans)) return;
    // Looks the component up directly instead of through GetListener, as an object without a
    // listener has nothing to clear.
    if (auto* l = trans->gameObject()->getComponent<EventTriggerListener>()) l->clear();
}

void UIHelper::doColor(Text* text, engine::Color color, float duration, Fn func) {
    if (!live(text)) return;
    // The cast makes the tween work on the text as a Graphic. With a dead text no tween starts, so
    // func is not called either.
    auto t = engine::tween::tweenColor(static_cast<Graphic*>(text), color, duration);
    if (func) t->onComplete(std::move(func));
}

void UIHelper::tweenAlphaEffect(CanvasGroup* canvasGroup, float from, float to, float duration, Fn func) {
    if (!live(canvasGroup)) return;
    // Applied at once, since tweenAlpha is given just the end value and the duration.
    canvasGroup->alpha = from;
    auto t = engine::tween::tweenAlpha(canvasGroup, to, duration);
    if (func) t->onComplete(std::move(func));
}

void UIHelper::doNumber(Text* text, float start, float end, float duration) {
    if (!live(text)) return;
    // The current number lives on the heap, shared by the getter and setter lambdas, because the
    // tween uses them after this function has returned.
    auto value = std::make_shared<float>(start);
    engine::Ref<Text> target(text);
    engine::tween::tweenFloat([value] { return *value; },
                              [value, target](float v) {
                                  *value = v;
                                  // The Ref gives null once the text is destroyed, so a tween step
                                  // after that only updates the number.
                                  if (Text* t = target.get()) t->setText(formatNumber(v));
                              },
                              end, duration, text, start);
}

void UIHelper::matDoFloat(const std::shared_ptr<engine::assets::Material>& material, const std::string& prop, float end,
                          float duration) {
    if (material) engine::tween::tweenMaterialFloat(material, prop, end, duration);
}

void UIHelper::matDoVector(const std::shared_ptr<engine::assets::Material>& material, const std::string& prop,
                           glm::vec4 end, float duration) {
    if (material) engine::tween::tweenMaterialVector(material, prop, end, duration);
}

std::string UIHelper::formatNumber(float v) {
    char buf[64];
    // Seven significant digits without trailing zeros: 0.5 gives 0.5, while 12345678 needs an
    // exponent and gives 1.234568e+07 before the letters are raised. Such results are far shorter
    // than the buffer.
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::general, 7);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == 'e') c = 'E';
        else if (c == 'i' || c == 'n' || c == 'f' || c == 'a') c = static_cast<char>(c - 32);  // INF, NAN
    return s;
}

void UIHelper::setRectSize(engine::RectTransform* rect, float width, float height) {
    if (!live(rect)) return;
    rect->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    rect->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

glm::vec2 UIHelper::getRectSize(engine::RectTransform* rect) {
    // Callers cannot tell a dead rect from one of zero size.
    if (!live(rect)) return {0, 0};
    engine::Rect r = rect->rect();
    return {r.width, r.height};
}

void UIHelper::move(engine::Transform* trans, glm::vec2 screenDelta) {
    if (!live(trans)) return;
    // The distance is converted as a difference, not as a point, and then added to the world
    // position.
    trans->setPosition(trans->position() + UI::UICoordinateConvertor::toUIWorldDelta(screenDelta));
}

void UIHelper::setPos(engine::Transform* trans, glm::vec2 screenPos) {
    if (live(trans)) trans->setPosition(UI::UICoordinateConvertor::toUIWorld(screenPos));
}

bool UIHelper::contains(engine::RectTransform* trans, glm::vec2 screenPos) {
    if (!live(trans)) return false;
    glm::vec3 local = trans->inverseTransformPoint(UI::UICoordinateConvertor::toUIWorld(screenPos));
    engine::Rect r = trans->rect();
    // The lower x and y edges belong to the rect, the upper ones do not: with x = -50 and width
    // 100, local -50 is inside and 50 is outside. The depth in local.z plays no part.
    return r.x <= local.x && local.x < r.x + r.width && r.y <= local.y && local.y < r.y + r.height;
}

engine::Component* UIHelper::getComponentInChildren(engine::Transform* trans, std::string_view name) {
    if (!live(trans)) return nullptr;
    auto match = engine::ComponentRegistry::instance().matcher(name);
    if (!match) return nullptr;
    engine::Component* found = nullptr;
    // The object itself, then its descendants that are active in the hierarchy, depth first.
    auto visit = [&](auto& self, engine::GameObject* o) -> void {
        // The starting object is searched even when inactive; an inactive descendant is skipped
        // with everything below it. Testing found here stops the remaining siblings once there is
        // a match.
        if (found || (o != trans->gameObject() && !o->activeInHierarchy())) return;
        for (engine::Component* c : o->components())
            if (match(*c)) {
                found = c;
                return;
            }
        for (engine::GameObject* child : o->childObjects()) self(self, child);
    };
    visit(visit, trans->gameObject());
    return found;
}

void UIHelper::SetGameObjectLayer(engine::GameObject* object, int layer) {
    if (!live(object)) return;
    object->setLayer(layer);
    auto visit = [&](auto& self, engine::GameObject* o) -> void {
        for (engine::GameObject* c : o->childObjects()) {
            // An inactive child keeps its layer, and so does its whole subtree, because the walk
            // does not descend into it.
            if (!c->activeInHierarchy()) continue;
            c->setLayer(layer);
            self(self, c);
        }
    };
    visit(visit, object);
}
