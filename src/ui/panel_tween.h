// Panel tweens: a panel template names open and close tween configurations, whose entries add
// tween components to the panel (and, for MaskPanelTween, to its mask). The configuration
// objects exist only where panels are authored: load() gives none in the client, so nothing is
// added here. UIWindowAnim scales a window in from zero or out to zero in 0.2 s (linear); the
// tweens are not kept, so a show and a hide on one window overlap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/serialized_fields.h"
#include "ui/tween_components.h"

struct PanelTweenInfo {
    std::string name;
    bool open = false;
    std::vector<TweenInfo> tweens;
};

struct MaskPanelTweenInfo {
    bool open = false;
    std::string name;
    std::vector<TweenInfo> panelTweens;
    std::vector<TweenInfo> maskTweens;
};

class PanelTweens {
public:
    static constexpr const char* path = "Assets/UIEditor/PanelTweens.asset";
    std::vector<PanelTweenInfo> tweens;

    static std::shared_ptr<PanelTweens> load() { return nullptr; }
    const PanelTweenInfo* getTweenInfo(bool open, const std::string& name) const;
    const std::vector<TweenInfo>* getTweens(bool open, const std::string& name) const;
};

class MaskPanelTweens {
public:
    static constexpr const char* path = "Assets/Resources/MaskPanelTweens.asset";
    std::vector<MaskPanelTweenInfo> tweens;

    static std::shared_ptr<MaskPanelTweens> load() { return nullptr; }
    const MaskPanelTweenInfo* getTweenInfo(bool open, const std::string& name) const;
    const std::vector<TweenInfo>* getTweens(bool open, const std::string& name, bool panel) const;
};

class PanelNames {
public:
    static constexpr const char* path = "Assets/UIEditor/PanelNames.asset";
    static std::shared_ptr<PanelNames> load() { return nullptr; }
};

// Template fields: "open", "close" (names); MaskPanelTween also "mask" and "panel" (paths).
class PanelTween : public engine::Component, public engine::SerializedFields {
public:
    std::string open;
    std::string close;

    virtual void addTween();
    void fields(engine::FieldIO& io) override { io("open", open)("close", close); }

protected:
    void awake() override { addTween(); }
};

class MaskPanelTween : public PanelTween {
public:
    engine::Ref<engine::GameObject> mask;
    engine::Ref<engine::GameObject> panel;

    void addTween() override;
    static void addTween(const MaskPanelTweens* config, engine::GameObject* object, bool open, const std::string& name,
                         bool panel);
    void fields(engine::FieldIO& io) override {
        PanelTween::fields(io);
        io.object("mask", mask).object("panel", panel);
    }
};

class UIWindowAnim {
public:
    enum class AnimType : int32_t { Scale = 1, Fade = 2 };

    static void ShowWindow(engine::Transform* transform, AnimType type);
    static void HideWindow(engine::Transform* transform, AnimType type);
    // from and to are not used: show runs 0 to 1, hide 1 to 0.
    static void ShowWindowByScale(engine::Transform* transform, glm::vec3 from, glm::vec3 to);
    static void HideWindowByScale(engine::Transform* transform, glm::vec3 from, glm::vec3 to);
    static void ShowWindowByFade(engine::Transform* transform, float from, float to) {}
    static void HideWindowByFade(engine::Transform* transform, float from, float to) {}
};
