// VantorGUISpriteAnimation: plays a list of sprites on the image of its object, `fps` frames a
// second, forward or backward, once or looping. A frame index outside the list changes the
// state and shows nothing. Template fields: "fps", "sprites" (names), "foward", "autoPlay", "loop".
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/object_tree.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

class VantorGUISpriteAnimation : public engine::Component, public engine::assets::SerializedFields {
public:
    int fps = 5;
    std::vector<std::shared_ptr<engine::ui::Sprite>> sprites;
    bool foward = true;
    bool autoPlay = true;
    bool loop = false;
    bool isPlaying = false;
    engine::Ref<engine::ui::Image> image;
    int curFrame = 0;  // the frame shown last; one past either end once a run has stopped
    float delta = 0;   // seconds since the last frame change

    int frameCount() const { return static_cast<int>(sprites.size()); }

    void play();
    void playReverse();
    void pause() { isPlaying = false; }
    void resume() { isPlaying = true; }
    void stop();
    void rewind();
    // Shows sprites[index] at its native size.
    void setSprite(int index);

    void fields(engine::FieldIO& io) override;

protected:
    void awake() override;
    void start() override;
    void update() override;
};
