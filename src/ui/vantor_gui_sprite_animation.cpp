#include "ui/vantor_gui_sprite_animation.h"

#include "platform/engine/time.h"

void VantorGUISpriteAnimation::awake() { image = getComponent<engine::ui::Image>(); }

void VantorGUISpriteAnimation::start() {
    if (autoPlay)
        play();
    else
        isPlaying = false;
}

void VantorGUISpriteAnimation::play() {
    foward = true;
    isPlaying = true;
}

void VantorGUISpriteAnimation::playReverse() {
    foward = false;
    isPlaying = true;
}

void VantorGUISpriteAnimation::stop() {
    curFrame = 0;
    setSprite(0);
    isPlaying = false;
}

void VantorGUISpriteAnimation::rewind() {
    curFrame = 0;
    setSprite(0);
    play();
}

void VantorGUISpriteAnimation::setSprite(int index) {
    engine::ui::Image* shown = image.get();
    if (!shown || index < 0 || index >= frameCount()) return;
    shown->setSprite(sprites[static_cast<size_t>(index)]);
    shown->setNativeSize();
}

void VantorGUISpriteAnimation::update() {
    if (!isPlaying || sprites.empty()) return;
    delta += engine::Time::deltaTime();
    if (static_cast<double>(delta) <= 1.0 / static_cast<double>(fps)) return;
    delta = 0;
    if (foward && ++curFrame >= frameCount()) {
        if (!loop) {
            isPlaying = false;
            return;
        }
        curFrame = 0;
    } else if (!foward && --curFrame < 0) {
        if (!loop) {
            isPlaying = false;
            return;
        }
        curFrame = frameCount() - 1;
    }
    setSprite(curFrame);
}

void VantorGUISpriteAnimation::applyFields(const nlohmann::json& f) {
    engine::fields::read(f, "fps", fps);
    engine::fields::read(f, "foward", foward);
    engine::fields::read(f, "autoPlay", autoPlay);
    engine::fields::read(f, "loop", loop);
}
