// Loading: a progress bar of a loading screen. The bar moves towards `target` at `delta` value
// units per second and its text shows the percentage. The controls are its object's first slider
// and text (inactive ones included), each of which may be absent. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class Loading : public engine::Component {
public:
    // Instance of the template "Loading" built into the application (<install>/Resources/
    // Loading.prefab); null when it is missing, unreadable or carries no Loading.
    static Loading* create();
    // Destroys the scene object of every Loading in the loaded scenes.
    static void dispose();

    void updateProcess(float value);
    void updateProcess(float value, std::optional<std::string> str);
    void showText();
    void hideText();
    void clear();

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> text;
    float delta = 1.0f;
    float target = 0.0f;
    std::optional<std::string> str;

protected:
    void awake() override;
    void update() override;
};
