// UIHelper: what panel scripts call to wire their functions to widgets, fill dropdowns, switch
// toggles, run small tweens and convert screen positions. A missing widget (null or destroyed)
// makes an operation do nothing; a missing function adds nothing. Widget events add listeners
// (all called, in order); the press-button operations replace their one handler. Errors raised
// by the functions propagate to the event that called them. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/runtime/color.h"
#include "platform/ui/event_data.h"

namespace engine {
class Component;
class GameObject;
class RectTransform;
class Transform;
namespace assets {
class Material;
}
namespace ui {
class Button;
class CanvasGroup;
class Dropdown;
class InputField;
class Slider;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace ui
}  // namespace engine

class UIHelper {
public:
    using Fn = std::function<void()>;
    using SpritePtr = std::shared_ptr<engine::ui::Sprite>;

    static void removeAllButtonClick(engine::ui::Button* button);
    static void addButtonClick(engine::ui::Button* button, Fn fun);
    static void removeAllStateChanged(engine::ui::Toggle* toggle);
    static void onStateChanged(engine::ui::Toggle* toggle, std::function<void(bool)> fun);
    static void removeAllInputValueChanged(engine::ui::InputField* input);
    static void removeAllInputValueChanged(engine::ui::Toggle* toggle);
    static void onInputValueChanged(engine::ui::InputField* input, std::function<void(std::string)> fun);
    static void onEndEditor(engine::ui::InputField* input, std::function<void(std::string)> func);
    static void removeEndEditor(engine::ui::InputField* input);
    static void addSliderValueChanged(engine::ui::Slider* slider, std::function<void(float)> fun);
    static void removeSliderListener(engine::ui::Slider* slider);
    // Without func: removes every value listener.
    static void addDropDownValueChanged(engine::ui::Dropdown* dropdown, std::function<void(int)> func);
    static void removeDropDownValueChanged(engine::ui::Dropdown* dropdown);

    // images null: no images; an empty array counts as none too.
    static void addDropDownOptions(engine::ui::Dropdown* dropdown, const std::vector<std::string>* names,
                                   const std::vector<SpritePtr>* images);
    static std::optional<std::string> getDropDownOptionText(engine::ui::Dropdown* dropdown, int idSelect);
    static void setDropDownOption(engine::ui::Dropdown* dropdown, int idSelect, const std::string& text,
                                  SpritePtr image);
    static void switchToggleOn(engine::ui::ToggleGroup* toggleGroup, engine::ui::Toggle* toggle);

    static void addPointerDown(engine::ui::Button* button, std::function<void(engine::ui::PointerEventPtr)> fun);
    static void addPointerUp(engine::ui::Button* button, std::function<void(engine::ui::PointerEventPtr)> fun);
    static void removePointer(engine::ui::Button* button);

    static void addClickEvent(engine::Transform* trans, Fn func);
    static void addDeselectEvent(engine::Transform* trans, Fn func);
    static void addBeginDragEvent(engine::Transform* trans, Fn func);
    static void addEndDragEvent(engine::Transform* trans, Fn func);
    static void addDragEvent(engine::Transform* trans, Fn func);
    static void addDownEvent(engine::Transform* trans, Fn func);
    static void addUpEvent(engine::Transform* trans, Fn func);
    static void addExitEvent(engine::Transform* trans, Fn func);
    static void addSelectEvent(engine::Transform* trans, Fn func);
    static void removeAllEvent(engine::Transform* trans);

    static void doColor(engine::ui::Text* text, engine::Color color, float duration, Fn func);
    static void tweenAlphaEffect(engine::ui::CanvasGroup* canvasGroup, float from, float to, float duration, Fn func);
    static void doNumber(engine::ui::Text* text, float start, float end, float duration);
    static void matDoFloat(const std::shared_ptr<engine::assets::Material>& material, const std::string& prop,
                           float end, float duration);
    static void matDoVector(const std::shared_ptr<engine::assets::Material>& material, const std::string& prop,
                            glm::vec4 end, float duration);
    // printf's "%.7G", whatever the locale.
    static std::string formatNumber(float v);

    static void setRectSize(engine::RectTransform* rect, float width, float height);
    static glm::vec2 getRectSize(engine::RectTransform* rect);
    static void move(engine::Transform* trans, glm::vec2 screenDelta);
    static void setPos(engine::Transform* trans, glm::vec2 screenPos);
    static bool contains(engine::RectTransform* trans, glm::vec2 screenPos);
    static void setWorld2ScreenPos(engine::Transform* trans, engine::Transform* refer, float xOffset, float yOffset,
                                   float zOffset) {}
    // Class names resolve through the component registry only.
    static engine::Component* getComponentInChildren(engine::Transform* trans, std::string_view name);
    static void SetGameObjectLayer(engine::GameObject* object, int layer);
};
