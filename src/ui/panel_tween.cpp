/*
 * Looks up tween lists by open flag and name and adds them to a panel, and separately scales
 * windows in and out. PanelTween's awake calls the virtual addTween, so a MaskPanelTween runs its
 * own version there, with panel and mask as separate targets. The lookups hand out pointers into
 * the configuration's vectors, so callers hold the shared pointer from load() while they use them.
 */
#include "ui/panel_tween.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/tween/easing.h"
#include "platform/tween/tween.h"

// The first entry that matches both flag and name wins, so an open and a close entry may share a
// name. An empty name gives null without a search.
const PanelTweenInfo* PanelTweens::getTweenInfo(bool open, const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& e : tweens)
        if (e.open == open && e.name == name) return &e;
    return nullptr;
}

const std::vector<TweenInfo>* PanelTweens::getTweens(bool open, const std::string& name) const {
    const PanelTweenInfo* e = getTweenInfo(open, name);
    return e ? &e->tweens : nullptr;
}

const MaskPanelTweenInfo* MaskPanelTweens::getTweenInfo(bool open, const std::string& name) const {
    if (name.empty()) return nullptr;
    for (const auto& e : tweens)
        if (e.open == open && e.name == name) return &e;
    return nullptr;
}

const std::vector<TweenInfo>* MaskPanelTweens::getTweens(bool open, const std::string& name, bool panel) const {
    const MaskPanelTweenInfo* e = getTweenInfo(open, name);
    if (!e) return nullptr;
    return panel ? &e->panelTweens : &e->maskTweens;
}

void PanelTween::addTween() {
    auto config = PanelTweens::load();
    if (!config) return;
    // The loop runs over a copy of the list, so it stays valid even if adding a tween changes the
    // configuration.
    if (auto* list = config->getTweens(true, open))
        for (const auto& t : std::vector<TweenInfo>(*list)) t.addTween(gameObject(), true);
    if (auto* list = config->getTweens(false, close))
        for (const auto& t : std::vector<TweenInfo>(*list)) t.addTween(gameObject(), false);
}

void MaskPanelTween::addTween() {
    auto config = MaskPanelTweens::load();
    if (!config) return;
    // One open or close name serves both targets; the last argument picks the entry's panel list
    // or its mask list.
    addTween(config.get(), panel.get(), true, open, true);
    addTween(config.get(), panel.get(), false, close, true);
    addTween(config.get(), mask.get(), true, open, false);
    addTween(config.get(), mask.get(), false, close, false);
}

void MaskPanelTween::addTween(const MaskPanelTweens* config, engine::GameObject* object, bool open,
                              const std::string& name, bool panel) {
    if (!config || !object || name.empty()) return;
    if (auto* list = config->getTweens(open, name, panel))
        for (const auto& t : std::vector<TweenInfo>(*list)) t.addTween(object, open);
}

void UIWindowAnim::ShowWindow(engine::Transform* transform, AnimType type) {
    if (type == AnimType::Scale) ShowWindowByScale(transform, glm::vec3(0), glm::vec3(1));
}

void UIWindowAnim::HideWindow(engine::Transform* transform, AnimType type) {
    if (type == AnimType::Scale) HideWindowByScale(transform, glm::vec3(0), glm::vec3(1));
}

void UIWindowAnim::ShowWindowByScale(engine::Transform* transform, glm::vec3, glm::vec3) {
    if (!transform || !transform->alive()) return;
    engine::GameObject* o = transform->gameObject();
    // A window already active is left alone, so a second show does not restart the growth.
    if (o->activeInHierarchy()) return;
    o->setActive(true);
    // Set before the tween starts, so the growth begins at zero whatever scale the window had.
    if (transform->localScale() != glm::vec3(0)) transform->setLocalScale(glm::vec3(0));
    engine::tween::tweenScale(transform, glm::vec3(1), 0.2f)->setEase(engine::tween::kEaseLinear);
}

void UIWindowAnim::HideWindowByScale(engine::Transform* transform, glm::vec3, glm::vec3) {
    if (!transform || !transform->alive()) return;
    engine::GameObject* o = transform->gameObject();
    if (!o->activeInHierarchy()) return;
    if (transform->localScale() != glm::vec3(1)) transform->setLocalScale(glm::vec3(1));
    // The callback runs when the shrinking ends, and the window may be gone by then, so it holds a
    // reference and checks it. Deactivating here instead would hide the window before it shrinks.
    engine::Ref<engine::GameObject> window(o);
    engine::tween::tweenScale(transform, glm::vec3(0), 0.2f)->setEase(engine::tween::kEaseLinear).onComplete([window] {
        if (engine::GameObject* w = window.get()) w->setActive(false);
    });
}
