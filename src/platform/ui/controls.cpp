/*
 * Implements the behaviour and template fields of the interactive controls. Clicks, submits,
 * typing, drags and scrolls end in a small change of state followed by the control's event.
 * Toggles share state through their ToggleGroup: a toggle reports to the group when it goes on,
 * and the group switches the others off, which re-enters Toggle::set on each of them. The fields
 * methods read settings that a value depends on before the value itself, and call the Selectable
 * part first where the control has one.
 */
#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine::ui {

void Button::press() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::fields(FieldIO& io) {
    Selectable::fields(io);
    onClick.persistentField(io, "onClick", "Button " + name());
}

// Leaves the old group before joining the new one. Registration has to precede notifyToggleOn,
// which throws for a toggle that is not a member. A toggle that joins while on switches the other
// members off.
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
    // Stored before the group is told: members switched off by notifyToggleOn then find this
    // toggle on through anyTogglesOn and may stay off. The early return above ends the calls for
    // members already off.
    isOn_ = on;
    ToggleGroup* g = group_.get();
    if (g && g->isActiveAndEnabled() && gameObject()->activeInHierarchy()) {
        // When the last toggle that is on is set to off and allowSwitchOff is false, no other
        // member is on, so it is put back on.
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

void Toggle::fields(FieldIO& io) {
    Selectable::fields(io);
    // Read straight into the field, so loading a template neither raises onValueChanged nor
    // switches off other members of a group.
    io("isOn", isOn_);
    onValueChanged.persistentField(io, "onValueChanged", "Toggle " + name());
    Ref<ToggleGroup> g = group_;
    io.component("group", g);
    if (io.reading() && g.get() != group_.get()) {
        group_ = g;
        if (ToggleGroup* k = g.get()) k->registerToggle(this);
    }
}

void ToggleGroup::registerToggle(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](auto& r) { return r.get() == t; })) toggles_.emplace_back(t);
}

void ToggleGroup::unregisterToggle(Toggle* t) {
    // Also drops references whose toggle is gone, so the list is tidied whenever a member leaves.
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
    // Works on a copy of the member list, because the callbacks below may register or unregister
    // toggles while the loop runs.
    auto all = toggles();
    if (std::find(all.begin(), all.end(), toggle) == all.end())
        throw ArgumentError("toggle " + (toggle ? toggle->name() : std::string("null")) +
                            " is not part of ToggleGroup " + name());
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
    // Without this, the last toggle still on would put itself back on in Toggle::set. The group's
    // own setting is restored after the loop.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) {
        if (sendCallback) t->setIsOn(false);
        else t->setIsOnWithoutNotify(false);
    }
    allowSwitchOff = old;
}

void ToggleGroup::fields(FieldIO& io) { io("allowSwitchOff", allowSwitchOff); }

void Dropdown::set(int v, bool notify) {
    if (options.empty() || v == value_) return;
    // With three options, a value of 7 becomes 2 and -1 becomes 0. The empty check above keeps the
    // upper bound from falling below the lower one.
    value_ = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    refreshShownValue();
    if (notify) onValueChanged.invoke(value_);
}

void Dropdown::refreshShownValue() {
    // An index outside the list selects no option, which blanks the caption text and disables the
    // image. clearOptions relies on this with value 0 and an empty list.
    const OptionData* o = value_ >= 0 && size_t(value_) < options.size() ? &options[size_t(value_)] : nullptr;
    if (Text* t = captionText.get()) t->setText(o ? o->text : std::string());
    if (Image* i = captionImage.get()) {
        i->setSprite(o ? o->image : nullptr);
        i->setEnabled(o && o->image);
    }
}

namespace {

// Appends one code point as one to four bytes: a lead byte that tells the length, then six bits
// per following byte. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) s += char(c);
    else if (c < 0x800) s += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else if (c < 0x10000) s += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    else
        s += {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)), char(0x80 | ((c >> 6) & 0x3F)),
              char(0x80 | (c & 0x3F))};
}

// Next code point of UTF-8 text; a malformed byte reads as U+FFFD.
char32_t nextCodePoint(const std::string& s, size_t& i) {
    engine::text::Utf8Step u = engine::text::utf8At(s, i);
    i += u.bytes;
    return u.valid ? u.codePoint : 0xFFFD;
}

size_t codePoints(const std::string& s) {
    size_t n = 0;
    // The index is advanced inside nextCodePoint, by the bytes of each step, so the loop header
    // counts code points only.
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
        // Counted afresh for each character, since a listener may have changed the text. The limit
        // is in code points, not bytes, and 0 or less means none: with limit 3 and text "ab",
        // typing "cde" adds "c" and drops the rest.
        size_t count = codePoints(text_);
        if (characterLimit > 0 && count >= size_t(characterLimit)) return;
        // The validator may replace the character or return 0 to drop it; typing then goes on with
        // the next one.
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
    // Checked after the locked axes are zeroed, so a sideways drag on a vertical-only view raises
    // no event.
    if (d == glm::vec2(0)) return;
    c->setAnchoredPosition(c->anchoredPosition() + d);
    onValueChanged.invoke(c->anchoredPosition());
}

void ScrollRect::OnDrag(const PointerEventPtr& e) {
    Canvas* canvas = gameObject()->getComponentInParent<Canvas>();
    // Divides by the canvas scale so the content keeps up with the pointer: a delta of 30 at
    // scaleFactor 1.5 moves it 20 units.
    float s = canvas && canvas->scaleFactor > 0 ? canvas->scaleFactor : 1.f;
    moveBy(e->delta / s);
}

void ScrollRect::OnScroll(const PointerEventPtr& e) { moveBy(e->scrollDelta * scrollSensitivity); }

// --- template fields of the other controls

void Slider::fields(FieldIO& io) {
    Selectable::fields(io);
    // The range and whole-number setting come before the value, so its setter runs with the
    // template's limits in place.
    io("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers);
    io.prop<float>(
        "value", [this] { return value_; }, [this](float v) { setValueWithoutNotify(v); });
    onValueChanged.persistentField(io, "onValueChanged", "Slider " + name());
}

void InputField::fields(FieldIO& io) {
    Selectable::fields(io);
    io("characterLimit", characterLimit);
    io.prop<std::string>(
        "text", [this] { return text_; }, [this](const std::string& t) { setTextWithoutNotify(t); });
    onValueChanged.persistentField(io, "onValueChanged", "InputField " + name());
    onEndEdit.persistentField(io, "onEndEdit", "InputField " + name());
}

void Dropdown::fields(FieldIO& io) {
    Selectable::fields(io);
    io.custom(
        "options",
        [this](const nlohmann::json& v) {
            if (!v.is_array()) throw FormatError("field options must be an array");
            // Filled apart from options, so a malformed entry throws before the present list is
            // touched.
            std::vector<OptionData> read;
            for (auto& o : v) {
                if (!o.is_object()) throw FormatError("a dropdown option must be an object");
                OptionData d;
                if (auto t = o.find("text"); t != o.end() && t->is_string()) d.text = t->get<std::string>();
                // Only the sprite's name is stored in a template; reading it back makes a sprite
                // with that name, no texture and an empty rect.
                if (auto i = o.find("image"); i != o.end() && i->is_string())
                    d.image = std::make_shared<Sprite>(i->get<std::string>(), nullptr, Rect{}, glm::vec2(0.5f));
                read.push_back(std::move(d));
            }
            options = std::move(read);
        },
        [this] {
            nlohmann::json a = nlohmann::json::array();
            for (auto& o : options) {
                nlohmann::json j{{"text", o.text}};
                if (o.image) j["image"] = o.image->name();
                a.push_back(std::move(j));
            }
            return a;
        });
    io.component("captionText", captionText).component("captionImage", captionImage);
    // Has to follow the options: set ignores a value while the list is empty and clamps it to the
    // list's size otherwise.
    io.prop<int>(
        "value", [this] { return value_; }, [this](int v) { setValueWithoutNotify(v); });
    onValueChanged.persistentField(io, "onValueChanged", "Dropdown " + name());
}

void Scrollbar::fields(FieldIO& io) {
    Selectable::fields(io);
    io("direction", direction)("size", size)("numberOfSteps", numberOfSteps);
    // NaN is caught first because std::clamp would pass it through. Writing value_ directly raises
    // no event.
    io.prop<float>(
        "value", [this] { return value_; },
        [this](float v) { value_ = std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); });
    onValueChanged.persistentField(io, "onValueChanged", "Scrollbar " + name());
}

void ScrollRect::fields(FieldIO& io) {
    io.component("content", content).component("viewport", viewport);
    io("horizontal", horizontal)("vertical", vertical)("movementType", movementType)("elasticity", elasticity);
    io("inertia", inertia)("decelerationRate", decelerationRate)("scrollSensitivity", scrollSensitivity);
    io.component("horizontalScrollbar", horizontalScrollbar).component("verticalScrollbar", verticalScrollbar);
}

}  // namespace engine::ui
