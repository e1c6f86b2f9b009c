/*
 * Keeps the placement of HUD elements in Settings, under keys that start with the object's name.
 * CustomPositionSetter moves an element by dragging, and on a save event writes its placement and
 * fires onCustomPositionUpdated. A CustomPosition of the same name then reads those keys back.
 * Defaults use the same key endings after name + "Default", so one set of helpers reads both.
 */
#include "ui/custom_position.h"

#include "net/stream/events.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "ui/ui_coordinate_convertor.h"

using engine::Settings;

namespace HudPositions {

float readFloat(const std::string& key, float def) {
    if (!Settings::hasKey(key)) return def;
    // Two sentinels tell a stored float from a value of another kind.
    float a = Settings::getFloat(key, 1), b = Settings::getFloat(key, 2);
    // A stored 5 reads as 5 both times and is accepted; a value of another kind gives back the
    // fallbacks 1 and 2, which differ.
    if (a != b) {
        engine::Log::warning("HUD position: " + key + " is not a number; default used");
        return def;
    }
    return a;
}

namespace {

const char* const kAxes[] = {"X", "Y", "Z"};

// Each axis falls back on its own. For name "A" and what "scale" the keys are AscaleX, AscaleY and
// AscaleZ.
glm::vec3 readVec(const std::string& name, const std::string& what, glm::vec3 def) {
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) v[i] = readFloat(name + what + kAxes[i], def[i]);
    return v;
}

void writeVec(const std::string& name, const std::string& what, glm::vec3 v) {
    for (int i = 0; i < 3; ++i) Settings::setFloat(name + what + kAxes[i], v[i]);
}

}  // namespace

// Missing keys leave the current value in place, and z is never read from Settings.
void applySaved(engine::Transform* t, const std::string& name) {
    glm::vec3 p = t->position();
    t->setPosition({readFloat(name + "X", p.x), readFloat(name + "Y", p.y), p.z});
    t->setEulerAngles(readVec(name, "eulerAngles", t->eulerAngles()));
    t->setLocalScale(readVec(name, "scale", t->localScale()));
}

// Position (x or 0, y or 0, z 0), angles (or 0) and scale (or the current one) from prefix.
void applyWithZeroZ(engine::Transform* t, const std::string& prefix) {
    t->setPosition({readFloat(prefix + "X", 0), readFloat(prefix + "Y", 0), 0});
    t->setEulerAngles(readVec(prefix, "eulerAngles", glm::vec3(0)));
    t->setLocalScale(readVec(prefix, "scale", t->localScale()));
}

// Position comes from the caller, but angles and scale come from t. z is not stored.
void store(engine::Transform* t, const std::string& name, glm::vec3 position) {
    Settings::setFloat(name + "X", position.x);
    Settings::setFloat(name + "Y", position.y);
    writeVec(name, "eulerAngles", t->eulerAngles());
    writeVec(name, "scale", t->localScale());
}

}  // namespace HudPositions

void CustomPosition::start() {
    const std::string& n = name();
    const std::string marker = n + Version;
    // Changing Version gives a marker not yet stored, so old placements are dropped once and the
    // element keeps its own layout until the next save. The Default keys are not touched.
    if (!Settings::hasKey(marker)) {
        for (const char* k : {"X", "Y", "eulerAnglesX", "eulerAnglesY", "eulerAnglesZ", "scaleX", "scaleY", "scaleZ"})
            Settings::deleteKey(n + k);
        Settings::setString(marker, marker);
    }
    HudPositions::applySaved(transform(), n);
    Morvek::Events::add("onCustomPositionUpdated", this,
                        [this](std::string updated) { onCustomPositionUpdated(updated); });
}

void CustomPosition::onDestroy() { Morvek::Events::remove(this); }

void CustomPosition::onCustomPositionUpdated(const std::string& updated) {
    // The event reaches every listener, so each one picks out its own name.
    if (updated != name()) return;
    HudPositions::applyWithZeroZ(transform(), name());
}

void CustomPositionSetter::start() {
    // Defaults must be recorded before the reset handler exists, because a reset without them
    // would put x and y at 0.
    SetDefault();
    Morvek::Events::add("onCustomPositionReset", this, [this] { onCustomPositionReset(); });
    Morvek::Events::add("onCustomPositionSave", this, [this] { onCustomPositionSave(); });
    _overlapChecker = engine::Ref<UI::Component::OverlapChecker>(getComponent<UI::Component::OverlapChecker>());
}

void CustomPositionSetter::onDestroy() { Morvek::Events::remove(this); }

void CustomPositionSetter::SetDefault() {
    const std::string& n = name();
    const std::string marker = n + CustomPosition::Version + "SetDefault";
    // Recorded once per Version, so later moves do not overwrite the defaults.
    if (Settings::hasKey(marker)) return;
    Settings::setString(marker, "SetDefault");
    engine::Transform* t = transform();
    Settings::setFloat(n + "DefaultX", t->position().x);
    Settings::setFloat(n + "DefaultY", t->position().y);
    for (int i = 0; i < 3; ++i) {
        Settings::setFloat(n + "DefaulteulerAngles" + HudPositions::kAxes[i], t->eulerAngles()[i]);
        Settings::setFloat(n + "Defaultscale" + HudPositions::kAxes[i], t->localScale()[i]);
    }
}

void CustomPositionSetter::DisplaySavedPosition() { HudPositions::applySaved(transform(), name()); }

void CustomPositionSetter::OnDrag(const engine::ui::PointerEventPtr& e) {
    if (!e) return;
    transform()->setPosition(transform()->position() + UI::UICoordinateConvertor::toUIWorldDelta(e->delta));
}

// A drop in the Red state goes back to the saved placement, and the checker is then updated for
// the restored position.
void CustomPositionSetter::OnEndDrag(const engine::ui::PointerEventPtr&) {
    UI::Component::OverlapChecker* checker = _overlapChecker.get();
    if (!checker || checker->EStateCurrent != UI::Component::OverlapChecker::EState::Red) return;
    DisplaySavedPosition();
    checker->UpdateChecker();
}

void CustomPositionSetter::onCustomPositionSave() { updatePosition(transform()->position()); }

void CustomPositionSetter::updatePosition(glm::vec3 position) {
    HudPositions::store(transform(), name(), position);
    // Attached names receive this element's position, angles and scale. The loop runs over a copy
    // of attachList.
    for (const std::string& a : std::vector<std::string>(attachList)) HudPositions::store(transform(), a, position);
    Morvek::Events::fire("onCustomPositionUpdated", name());
}

// Moves only this transform; the saved keys change on the next save.
void CustomPositionSetter::onCustomPositionReset() { HudPositions::applyWithZeroZ(transform(), name() + "Default"); }
