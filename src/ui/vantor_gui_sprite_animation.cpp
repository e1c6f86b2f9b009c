/*
 * Steps an index through a sprite list and puts the sprite at that index on the image found at
 * awake. The play calls set only the direction and the running flag; the update does the timing,
 * moves the index and wraps it or ends the run. A pause leaves index and elapsed time alone, so
 * resuming continues from there.
 */
#include "ui/vantor_gui_sprite_animation.h"

#include "platform/engine/time.h"

void VantorGUISpriteAnimation::awake() { image = getComponent<engine::ui::Image>(); }

void VantorGUISpriteAnimation::start() {
    if (autoPlay) play();
    else isPlaying = false;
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
    // At fps 5 the limit is 0.2 s: two updates of 0.15 s reach 0.3 and change the frame once. The
    // surplus 0.1 is dropped, and one update moves at most one frame. An fps of 0 makes the limit
    // infinite, so the frame holds.
    if (static_cast<double>(delta) <= 1.0 / static_cast<double>(fps)) return;
    delta = 0;
    // With three sprites and no loop the index runs 0, 1, 2, 3 and the run ends at 3 with sprite 2
    // still shown; playReverse() then goes on with 2. With loop, 3 becomes 0.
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

void VantorGUISpriteAnimation::fields(engine::FieldIO& io) {
    io("fps", fps);
    // Sprites by name: the stand-in draws nothing, so a name is all a frame needs.
    io.custom(
        "sprites",
        [this](const nlohmann::json& v) {
            std::vector<std::string> names;
            engine::fields::read(nlohmann::json{{"sprites", v}}, "sprites", names);
            // Anything but an array leaves the present list untouched.
            if (!v.is_array()) return;
            sprites.clear();
            for (auto& n : names)
                sprites.push_back(std::make_shared<engine::ui::Sprite>(n, nullptr, engine::Rect{}, glm::vec2(0.5f)));
        },
        [this] {
            nlohmann::json a = nlohmann::json::array();
            for (auto& s : sprites) a.push_back(s ? nlohmann::json(s->name()) : nlohmann::json());
            return a;
        });
    io("foward", foward)("autoPlay", autoPlay)("loop", loop);
}
