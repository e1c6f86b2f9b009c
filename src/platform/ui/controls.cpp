#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/toggle.h"

namespace engine::ui {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::applyFields(const nlohmann::json& f, GameObject* root) {
    Selectable::applyFields(f, root);
    if (auto it = f.find("onClick"); it != f.end()) onClick.readPersistent(*it, root, "Button " + name());
}

void Toggle::setGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.get()) old->unregisterToggle(this);
    group_ = g;
    if (g) {
        g->registerToggle(this);
        if (isOn_ && isActiveAndEnabled()) g->notifyToggleOn(this);
    }
}

void Toggle::set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && gameObject()->activeInHierarchy()) {
        if (isOn_ || (!g->anyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->notifyToggleOn(this, notify);
        }
    }
    if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::flip() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!isOn_);
}

void Toggle::applyFields(const nlohmann::json& f, GameObject* root) {
    Selectable::applyFields(f, root);
    if (auto it = f.find("isOn"); it != f.end() && it->is_boolean()) isOn_ = it->get<bool>();
    if (auto it = f.find("onValueChanged"); it != f.end()) onValueChanged.readPersistent(*it, root, "Toggle " + name());
    if (auto it = f.find("group"); it != f.end() && it->is_string() && root) {
        const std::string path = it->get<std::string>();
        Transform* t = path.empty() ? root->transform() : root->transform()->find(path);
        ToggleGroup* g = t ? t->gameObject()->getComponent<ToggleGroup>() : nullptr;
        if (!g) Log::warning("Toggle " + name() + ": no ToggleGroup at '" + path + "'");
        group_ = g;
        if (g) g->registerToggle(this);
    }
}

void ToggleGroup::registerToggle(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](auto& r) { return r.get() == t; })) toggles_.emplace_back(t);
}

void ToggleGroup::unregisterToggle(Toggle* t) {
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(), [&](auto& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (r) out.push_back(r.get());
    return out;
}

void ToggleGroup::notifyToggleOn(Toggle* toggle, bool sendCallback) {
    auto all = toggles();
    if (std::find(all.begin(), all.end(), toggle) == all.end())
        throw ArgumentError("toggle " + (toggle ? toggle->name() : std::string("null")) + " is not part of ToggleGroup " + name());
    for (Toggle* t : all) {
        if (t == toggle) continue;
        if (sendCallback) t->setIsOn(false);
        else t->setIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::anyTogglesOn() const {
    for (auto& r : toggles_)
        if (r && r->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::setAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback) t->setIsOn(false);
        else t->setIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::applyFields(const nlohmann::json& f) {
    if (auto it = f.find("allowSwitchOff"); it != f.end() && it->is_boolean()) allowSwitchOff = it->get<bool>();
}

void Dropdown::set(int v, bool notify) {
    if (options.empty() || v == value_) return;
    value_ = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    refreshShownValue();
    if (notify) onValueChanged.invoke(value_);
}

void Dropdown::refreshShownValue() {
    const OptionData* o = value_ >= 0 && size_t(value_) < options.size() ? &options[size_t(value_)] : nullptr;
    if (Text* t = captionText.get()) t->setText(o ? o->text : std::string());
    if (Image* i = captionImage.get()) {
        i->setSprite(o ? o->image : nullptr);
        i->setEnabled(o && o->image);
    }
}

namespace {

void appendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) s += char(c);
    else if (c < 0x800) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else if (c < 0x10000) s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    else s += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
}

// Next code point of UTF-8 text; a malformed byte reads as U+FFFD.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    engine::text::Utf8Step u = engine::text::utf8At(s, i);
    i += u.bytes;
    return u.valid ? u.codePoint : 0xFFFD;
}

size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) nextCodePoint(s, i);
    return n;
}

}  // namespace

void InputField::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    onValueChanged.invoke(text_);
}

void InputField::typeText(const std::string& typed) {
    for (size_t i = 0; i < typed.size();) {
        char32_t c = nextCodePoint(typed, i);
        size_t count = codePoints(text_);
        if (characterLimit > 0 && count >= size_t(characterLimit)) return;
        if (onValidateInput) c = onValidateInput(text_, static_cast<int>(count), c);
        if (c == 0) continue;
        appendUtf8(text_, c);
        onValueChanged.invoke(text_);
    }
}

void ScrollRect::moveBy(glm::vec2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    if (d == glm::vec2(0)) return;
    c->setAnchoredPosition(c->anchoredPosition() + d);
    onValueChanged.invoke(c->anchoredPosition());
}

void ScrollRect::OnDrag(const PointerEventPtr& e) {
    Canvas* canvas = gameObject()->getComponentInParent<Canvas>();
    float s = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1.f;
    moveBy(e->delta / s);
}

void ScrollRect::OnScroll(const PointerEventPtr& e) { moveBy(e->scrollDelta * scrollSensitivity); }

}  // namespace engine::ui
