/*
 * Steps a world by hand and checks which frame a sprite animation is on, what its Image shows and
 * when a run stops. The frame index and the shown sprite are separate state: the index can leave
 * the list at either end while the image keeps its last sprite. One step moves the index by at
 * most one frame, however long it is, so the loops below take one step per expected change.
 */
#include "ui/vantor_gui_sprite_animation.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "platform/ui/texture.h"

namespace {

class SpriteAnimationTest : public ::testing::Test {
protected:
    // Frames "f0".. of 10, 20, 30 ... pixels wide.
    VantorGUISpriteAnimation* animation(int frames, bool autoPlay = true) {
        engine::GameObject* o = engine::GameObject::createRect("anim");
        // A second call replaces image, so shown() then reports on the newer animation while the
        // older one stays in the world.
        image = o->addComponent<engine::ui::Image>();
        auto* a = o->addComponent<VantorGUISpriteAnimation>();
        // Set after addComponent, yet in time: auto-play takes effect no earlier than the first
        // step.
        a->autoPlay = autoPlay;
        for (int i = 0; i < frames; ++i) {
            auto tex = std::make_shared<engine::ui::Texture2D>("t", 64, 64);
            a->sprites.push_back(std::make_shared<engine::ui::Sprite>(
                "f" + std::to_string(i), tex, engine::Rect{0, 0, 10.f * (i + 1), 8}, glm::vec2(0.5f)));
        }
        return a;
    }
    std::string shown() const { return image->sprite() ? image->sprite()->name() : ""; }

    engine::World world;
    engine::ui::Image* image = nullptr;
};

}  // namespace

TEST_F(SpriteAnimationTest, PlaysForwardOnceAndStopsOnePastTheEnd) {
    VantorGUISpriteAnimation* a = animation(4);
    world.step(0.1f);
    EXPECT_TRUE(a->isPlaying);
    EXPECT_EQ(shown(), "");  // frame 0 is shown only by stop or rewind
    world.step(0.1f);
    EXPECT_EQ(a->curFrame, 1);
    EXPECT_EQ(shown(), "f1");
    // Changing the frame also resizes the rect to the sprite: frame 1 is 10 * (1 + 1) = 20 wide.
    EXPECT_EQ(image->rectTransform()->sizeDelta(), glm::vec2(20, 8));
    // Three changes take the index from 1 to 4, the size of the list, where the run stops; the
    // spare steps show that it stays there.
    for (int i = 0; i < 6; ++i) world.step(0.2f);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(a->curFrame, 4);
    EXPECT_EQ(shown(), "f3");
}

TEST_F(SpriteAnimationTest, ReverseStopsAtMinusOneAndLoopWrapsBothWays) {
    VantorGUISpriteAnimation* a = animation(3);
    // A short step starts the run on frame 0, so a single change backwards reaches -1.
    world.step(0.01f);
    a->playReverse();
    world.step(0.3f);
    EXPECT_EQ(a->curFrame, -1);
    EXPECT_FALSE(a->isPlaying);

    a->loop = true;
    a->rewind();
    EXPECT_EQ(shown(), "f0");
    std::vector<int> frames;
    // Forward from 0 gives 1, 2, a wrap to 0, then 1; backwards gives 0, then a wrap to 2.
    for (int i = 0; i < 4; ++i) world.step(0.3f), frames.push_back(a->curFrame);
    a->playReverse();
    for (int i = 0; i < 2; ++i) world.step(0.3f), frames.push_back(a->curFrame);
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 0, 2}));
    EXPECT_EQ(shown(), "f2");
}

TEST_F(SpriteAnimationTest, ZeroFpsNeverChangesTheFrameAndPauseHolds) {
    VantorGUISpriteAnimation* a = animation(4);
    a->fps = 0;
    for (int i = 0; i < 5; ++i) world.step(10.f);
    EXPECT_EQ(a->curFrame, 0);
    EXPECT_TRUE(a->isPlaying);

    a->fps = 5;
    a->pause();
    world.step(1.f);
    EXPECT_EQ(a->curFrame, 0);
    a->resume();
    // A whole second at 5 fps covers five frame times, but the index moves by one.
    world.step(1.f);
    EXPECT_EQ(a->curFrame, 1);
}

TEST_F(SpriteAnimationTest, WithoutAutoPlayNothingRuns) {
    VantorGUISpriteAnimation* a = animation(4, false);
    world.step(1.f);
    EXPECT_FALSE(a->isPlaying);
    EXPECT_EQ(a->curFrame, 0);
}

TEST_F(SpriteAnimationTest, ShortOrEmptyListsChangeTheStateAndShowNothing) {
    VantorGUISpriteAnimation* a = animation(0);
    world.step(1.f);
    a->stop();
    EXPECT_FALSE(a->isPlaying);
    a->rewind();
    EXPECT_TRUE(a->isPlaying);
    EXPECT_TRUE(a->foward);
    // Indexes outside the list are ignored, above it and below zero alike.
    a->setSprite(3);
    a->setSprite(-1);
    EXPECT_EQ(shown(), "");
    world.step(1.f);
    EXPECT_EQ(a->curFrame, 0);

    // A list cut short under a stopped run, played backwards: the frames outside show nothing.
    VantorGUISpriteAnimation* b = animation(3);
    for (int i = 0; i < 4; ++i) world.step(0.3f);
    EXPECT_EQ(b->curFrame, 3);
    b->sprites.resize(1);
    b->playReverse();
    std::vector<std::string> seen;
    // The index goes 3, 2, 1, 0. Only 0 is still inside the shortened list, so the image keeps f2
    // for two steps and then shows f0.
    for (int i = 0; i < 3; ++i) world.step(0.3f), seen.push_back(shown());
    EXPECT_EQ(seen, (std::vector<std::string>{"f2", "f2", "f0"}));
    EXPECT_EQ(b->curFrame, 0);
}

TEST_F(SpriteAnimationTest, AFrameChangeZeroesTheDeltaInsteadOfCarryingTheRest) {
    VantorGUISpriteAnimation* a = animation(6);
    // A frame lasts 1 / 5 = 0.2 s. If the spare 0.1 s were carried over, the third step would
    // reach 0.25 s and already show frame 2.
    a->fps = 5;
    world.step(0.15f);
    world.step(0.15f);  // 0.3 s: frame 1, the 0.1 s past the frame is dropped
    EXPECT_EQ(a->curFrame, 1);
    EXPECT_EQ(a->delta, 0.f);
    world.step(0.15f);  // 0.15 s since the change: still frame 1
    EXPECT_EQ(a->curFrame, 1);
    world.step(0.15f);
    EXPECT_EQ(a->curFrame, 2);
}
