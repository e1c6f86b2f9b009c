/*
 * Builds the loading screen from a template on disk and animates its bar. Callers raise target
 * through updateProcess, and update moves the slider towards it frame by frame and rewrites the
 * text. clear sets both back for a new run.
 */
#include "resources/loading.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/assets/object_tree.h"
#include "platform/engine/application.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "resources/resource_components.h"

Loading* Loading::create() {
    RegisterResourceComponents();
    std::ifstream in(engine::Application::installPath() + "/Resources/Loading.prefab", std::ios::binary);
    if (!in) return nullptr;
    engine::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::shared_ptr<engine::assets::Template> t;
    try {
        t = engine::assets::Template::parse("Loading.prefab", bytes);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("Loading template unreadable: ") + e.what());
        // A parse failure is logged and reported as null, like a missing file, so callers have one
        // case to handle.
        return nullptr;
    }
    engine::GameObject* o = t ? t->instantiate(nullptr) : nullptr;
    return o ? o->getComponent<Loading>() : nullptr;
}

void Loading::dispose() {
    for (Loading* l : engine::World::current().findObjectsOfType<Loading>()) engine::destroy(l->gameObject());
}

void Loading::awake() {
    // Controls that are already set are kept; the search fills only empty ones.
    if (!slider) slider = getComponentInChildren<engine::ui::Slider>(true);
    if (!text) text = getComponentInChildren<engine::ui::Text>(true);
    clear();
}

void Loading::updateProcess(float value) {
    // Progress only rises: a value equal to or below target is ignored, until clear resets target
    // to 0.
    if (value > target) {
        str = "";
        target = value;
    }
}

void Loading::updateProcess(float value, std::optional<std::string> s) {
    // A rejected value also leaves the old text in place.
    if (value > target) {
        str = std::move(s);
        target = value;
    }
}

void Loading::showText() {
    if (engine::ui::Text* t = text.get()) t->gameObject()->setActive(true);
}

void Loading::hideText() {
    if (engine::ui::Text* t = text.get()) t->gameObject()->setActive(false);
}

void Loading::clear() {
    target = 0.0f;
    if (engine::ui::Slider* s = slider.get()) s->setValue(0.0f);
    if (engine::ui::Text* t = text.get()) t->setText("");
}

void Loading::update() {
    engine::ui::Slider* s = slider.get();
    // Once the bar has reached target, the text is not rewritten either.
    if (!s || !(s->value() < target)) return;
    float value = s->value() + delta * engine::Time::deltaTime();
    // Stops an overshoot: from 0.45 with delta 1 and a frame of 0.1 s the sum is 0.55, so a target
    // of 0.5 gives 0.5 and "50%".
    if (value > target) value = target;
    s->setValue(value);
    if (engine::ui::Text* t = text.get()) {
        float percent = std::ceil(s->value() * 100.0f);
        t->setText(str.value_or("") + std::to_string(static_cast<int>(percent)) + "%");
    }
}
