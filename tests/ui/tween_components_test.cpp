/*
 * Steps an engine world by hand and compares what tween components write to transforms, canvas
 * groups and images with values worked out from the elapsed time. The fixture's make() fills a
 * component while its object is inactive, so that activation starts it with its final settings,
 * and frames() then lets time pass. Ends of tweens made this way are counted in completions, which
 * a test clears before it counts anew. Later tests check the code that creates tweens from
 * configuration: kinds, names, the open or close direction, and absent entries that must add
 * nothing.
 */
#include "ui/tween_components.h"

#include <cmath>
#include <type_traits>

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/image.h"
#include "ui/panel_tween.h"

using engine::GameObject;

namespace {

class TweenComponentsTest : public ::testing::Test {
protected:
    // Adds T to an inactive object, lets set fill it, then activates it (as a template would).
    template <class T, class F>
    T* make(F set, GameObject* o = nullptr) {
        if (!o) o = GameObject::createRect("o");
        // Enabling a tween plays it, so the object has to be inactive while the component is added
        // and filled; otherwise the tween would start with its default values.
        o->setActive(false);
        T* t = o->addComponent<T>();
        // The helper also makes PanelTween and MaskPanelTween, and this check at compile time
        // spares a type outside TweenBase from needing oncomplete. The handler is assigned before
        // set runs, so set may still replace it.
        if constexpr (std::is_base_of_v<TweenBase, T>) t->oncomplete = [this] { ++completions; };
        set(*t);
        o->setActive(true);
        return t;
    }
    void frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    engine::World world;
    int completions = 0;
};

TEST_F(TweenComponentsTest, DefaultsPlayOnceLinearlyOverOneScaledSecond) {
    auto* s = make<TweenScale>([](TweenScale&) {});
    engine::Time::setTimeScale(0.5f);
    frames(10);  // 0.5 s of scaled time from the start step: halfway, linear
    // Ten steps of 0.1 s at scale 0.5 make 0.5 s, and the tolerance of 0.06 leaves room for one
    // step of 0.05 more or less.
    EXPECT_NEAR(s->transform()->localScale().x, 0.5f, 0.06f);
    EXPECT_EQ(completions, 0);
    frames(12);
    EXPECT_EQ(s->transform()->localScale(), glm::vec3(1));
    EXPECT_EQ(completions, 1);
    engine::Time::setTimeScale(1);
}

TEST_F(TweenComponentsTest, EaseKindsAndTheCurveAtHalfTime) {
    struct Case {
        int ease;
        float atHalf;
    } cases[] = {{1, 0.5f}, {0, 0.5f}, {5, 0.25f}, {8, 0.125f}, {30, 0.765625f}};
    for (const auto& c : cases) {
        auto* s = make<TweenScale>([&](TweenScale& t) {
            t.param->ease = c.ease;
            t.to = glm::vec3(1);
        });
        frames(5);  // 0.5 s
        // The scale runs from 0 to 1, so its x at half time is the eased fraction itself: 0.25 is
        // 0.5 squared and 0.125 is 0.5 cubed.
        EXPECT_NEAR(s->transform()->localScale().x, c.atHalf, 1e-4f) << c.ease;
    }
}

TEST_F(TweenComponentsTest, EnableReplaysShowFalseWaitsAndDisableKillsWithoutCompleting) {
    auto* a = make<TweenScale>([](TweenScale&) {});
    auto* waiting = make<TweenScale>([](TweenScale& t) { t.show = false; });
    frames(4);
    EXPECT_GT(a->transform()->localScale().x, 0.2f);
    EXPECT_EQ(waiting->tweener, nullptr);
    EXPECT_EQ(waiting->transform()->localScale(), glm::vec3(1));  // untouched

    a->setEnabled(false);  // killed, no completion
    EXPECT_EQ(a->tweener, nullptr);
    frames(20);
    EXPECT_EQ(completions, 0);
    a->setEnabled(true);  // replays from the start value
    EXPECT_EQ(a->transform()->localScale(), glm::vec3(0));

    waiting->play();
    frames(12);
    EXPECT_EQ(waiting->transform()->localScale(), glm::vec3(1));
    // One completion comes from the replay of a, the other from the explicit play of waiting.
    EXPECT_EQ(completions, 2);
}

TEST_F(TweenComponentsTest, PlayMidTweenRestartsAndTheFirstNeverCompletesNorDoesALoop) {
    auto* s = make<TweenScale>([](TweenScale&) {});
    frames(6);
    s->play();
    EXPECT_EQ(s->transform()->localScale(), glm::vec3(0));
    frames(8);  // the first would have ended by now
    EXPECT_EQ(completions, 0);
    frames(5);
    EXPECT_EQ(completions, 1);

    completions = 0;
    auto* loop = make<TweenScale>([](TweenScale& t) { t.param->loop = true; });
    frames(35);
    EXPECT_EQ(completions, 0);
    EXPECT_NE(loop->tweener, nullptr);
}

TEST_F(TweenComponentsTest, PositionDropsZAndRotationTurnsTheFullAngle) {
    GameObject* o = GameObject::createRect("o");
    o->transform()->setLocalPosition({0, 0, 5});
    auto* p = make<TweenPosition>([](TweenPosition& t) { t.to = {10, 20}; }, o);
    auto* r = make<TweenRotation>([](TweenRotation& t) { t.to = {0, 0, 720}; });
    world.step(0);  // the start step: at the start values
    // The z of 5 set above is lost, because from and to have two components and the tween writes z
    // as 0.
    EXPECT_EQ(p->transform()->localPosition(), glm::vec3(0, 0, 0));
    float turned = 0, last = r->transform()->localEulerAngles().z;
    for (int i = 0; i < 12; ++i) {
        frames(1);
        float z = r->transform()->localEulerAngles().z;
        // The angle read back wraps at 360, so the full turn is summed from steps of 72 degrees.
        // Adding 360 before fmod handles the wrap: from 288 to 0 gives 72. An unchanged angle
        // after the end gives 360, which fmod turns into 0. Frames must stay short enough to turn
        // less than 360 degrees.
        float step = std::fmod(z - last + 360.f, 360.f);
        turned += step;
        last = z;
    }
    EXPECT_NEAR(turned, 720, 0.5f);
    EXPECT_EQ(p->transform()->localPosition(), glm::vec3(10, 20, 0));
}

TEST_F(TweenComponentsTest, AlphaFindsOrAddsItsTarget) {
    auto* bare = make<TweenAlpha>([](TweenAlpha&) {});
    ASSERT_NE(bare->canvasGroup.get(), nullptr);  // added when created
    EXPECT_EQ(bare->getComponent<engine::ui::CanvasGroup>(), bare->canvasGroup.get());
    GameObject* withImage = GameObject::createRect("img");
    auto* image = withImage->addComponent<engine::ui::Image>();
    image->setColor({0.2f, 0.3f, 0.4f, 1});
    auto* onGraphic = make<TweenAlpha>([](TweenAlpha& t) { t.to = 0.5f; }, withImage);
    frames(12);
    EXPECT_FLOAT_EQ(bare->canvasGroup->alpha, 1);
    // An object with an Image gets no canvas group; the tween changes the alpha of the image's
    // colour and keeps its red, green and blue.
    EXPECT_EQ(onGraphic->canvasGroup.get(), nullptr);
    EXPECT_EQ(image->color(), engine::Color(0.2f, 0.3f, 0.4f, 0.5f));
}

TEST_F(TweenComponentsTest, TweenInfoAddsItsKindSharingTheParamAndUnknownKindsNothing) {
    GameObject* o = GameObject::createRect("panel");
    TweenInfo info;
    info.type = TweenInfo::TweenType::Position;
    info.vectorFrom = {1, 2, 3};
    info.vectorTo = {4, 5, 6};
    info.local = true;
    info.addTween(o, false);
    auto* p = o->getComponent<TweenPosition>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->from, glm::vec2(1, 2));
    EXPECT_EQ(p->to, glm::vec2(4, 5));
    EXPECT_FALSE(p->show);
    // The component holds the same param object as the info, so a later change to it through
    // either one shows in both.
    EXPECT_EQ(p->param, info.param);
    // A close tween on an open panel stays still until the panel closes and plays it.
    frames(5);
    EXPECT_EQ(o->transform()->localPosition(), glm::vec3(0));
    p->play();
    frames(11);
    EXPECT_EQ(glm::vec2(o->transform()->localPosition()), glm::vec2(4, 5));

    TweenInfo bad;
    bad.type = static_cast<TweenInfo::TweenType>(9);
    size_t before = o->components().size();
    bad.addTween(o, true);
    bad.addTween(nullptr, true);
    EXPECT_EQ(o->components().size(), before);
}

TEST_F(TweenComponentsTest, PanelTweensAddNothingAndWindowsScaleInAndOut) {
    GameObject* panel = GameObject::createRect("panel");
    size_t before = panel->components().size();
    make<PanelTween>(
        [](PanelTween& t) {
            t.open = "open";
            t.close = "close";
        },
        panel);
    make<MaskPanelTween>(
        [panel](MaskPanelTween& t) {
            t.open = "open";
            t.panel = engine::Ref<GameObject>(panel);
        },
        GameObject::createRect("holder"));
    // Names without a loaded configuration resolve to nothing, so neither component adds a tween
    // to the panel.
    EXPECT_EQ(panel->components().size(), before + 1);  // the PanelTween itself only

    GameObject* w = GameObject::createRect("window");
    UIWindowAnim::ShowWindow(w->transform(), UIWindowAnim::AnimType::Scale);  // already active
    UIWindowAnim::HideWindow(w->transform(), UIWindowAnim::AnimType::Fade);
    frames(3);
    // Both calls above had no effect: showing an active window does not restart its scale, and
    // Fade does not hide it.
    EXPECT_EQ(w->transform()->localScale(), glm::vec3(1));
    EXPECT_TRUE(w->activeSelf());

    UIWindowAnim::HideWindow(w->transform(), UIWindowAnim::AnimType::Scale);
    frames(1);
    EXPECT_TRUE(w->activeSelf());
    frames(2, 0.1);  // 0.2 s
    EXPECT_FALSE(w->activeSelf());
    EXPECT_EQ(w->transform()->localScale(), glm::vec3(0));

    UIWindowAnim::HideWindow(w->transform(), UIWindowAnim::AnimType::Scale);  // inactive: nothing
    UIWindowAnim::ShowWindow(w->transform(), UIWindowAnim::AnimType::Fade);
    EXPECT_FALSE(w->activeSelf());

    // A show during a running hide: both tweens run; the hide completes last and wins.
    UIWindowAnim::ShowWindow(w->transform(), UIWindowAnim::AnimType::Scale);
    frames(1, 0.1);
    UIWindowAnim::HideWindow(w->transform(), UIWindowAnim::AnimType::Scale);
    frames(5, 0.1);
    EXPECT_FALSE(w->activeSelf());
}

}  // namespace

TEST_F(TweenComponentsTest, AColorTweenAndItsParamsDelayUnscaledTimeAndLoop) {
    // TweenColor sets its graphic to `from` and runs to `to`; TweenParam's delay, unscaled clock and loop.
    struct Case {
        const char* what;
        float delay;
        bool unscaled, loop;
        float timeScale;
        float redAfter1_5s;  // red channel 1.5 s (real time) after the start
        int completions;
    };
    // Red runs from 1 to 0, so it equals 1 minus the progress after 1.5 s. With the delay, 0.5 s
    // have run, giving 0.5; at time scale 0.5 it is 0.75 s, giving 0.25; the loop is 0.5 s into
    // its second pass, giving 0.5.
    const Case cases[] = {
        {"plain: done after 1 s", 0, false, false, 1, 0, 1},
        {"a delay of 1 s: half way", 1, false, false, 1, 0.5f, 0},
        {"time scale 0.5: three quarters", 0, false, false, 0.5f, 0.25f, 0},
        {"unscaled at time scale 0.5: done", 0, true, false, 0.5f, 0, 1},
        {"a loop starts again and never completes", 0, false, true, 1, 0.5f, 0},
    };
    for (const Case& c : cases) {
        completions = 0;
        engine::Time::setTimeScale(c.timeScale);
        GameObject* o = GameObject::createRect("o");
        auto* image = o->addComponent<engine::ui::Image>();
        make<TweenColor>(
            [&](TweenColor& t) {
                t.from = engine::Color(1, 1, 1, 1);
                t.to = engine::Color(0, 1, 1, 1);
                t.param->delay = c.delay;
                t.param->ignoreTimescale = c.unscaled;
                t.param->loop = c.loop;
            },
            o);
        for (int i = 0; i < 15; ++i) world.step(0.1);
        EXPECT_NEAR(image->color().r, c.redAfter1_5s, 1e-3f) << c.what;
        EXPECT_EQ(completions, c.completions) << c.what;
        engine::Time::setTimeScale(1);
        // The delayed tween, the slowed one and the loop are still running here. Without the
        // destruction they would go on in the next case and could add to its completions.
        engine::destroyNow(o);
    }
}

TEST_F(TweenComponentsTest, PanelAndMaskTweenConfigurationsByNameAndDirection) {
    // No configuration is shipped with the client.
    EXPECT_EQ(PanelTweens::load(), nullptr);
    EXPECT_EQ(MaskPanelTweens::load(), nullptr);
    EXPECT_EQ(PanelNames::load(), nullptr);

    TweenInfo scale;
    scale.type = TweenInfo::TweenType::Scale;
    TweenInfo alpha;
    alpha.type = TweenInfo::TweenType::Alpha;
    PanelTweens panels;
    panels.tweens = {PanelTweenInfo{"pop", true, {scale}}, PanelTweenInfo{"pop", false, {alpha, scale}},
                     PanelTweenInfo{"pop", true, {alpha}}};
    // The result points into panels.tweens itself, so it holds only as long as that vector is not
    // changed.
    EXPECT_EQ(panels.getTweenInfo(true, "pop"), &panels.tweens[0]) << "the first entry wins";
    EXPECT_EQ(panels.getTweens(false, "pop")->size(), 2u);
    EXPECT_EQ(panels.getTweens(true, "fade"), nullptr);
    EXPECT_EQ(panels.getTweens(true, ""), nullptr);

    MaskPanelTweens masks;
    masks.tweens = {MaskPanelTweenInfo{true, "slide", {scale}, {alpha, alpha}}};
    EXPECT_EQ(masks.getTweens(true, "slide", true)->size(), 1u);
    // The last argument picks the list: true gives the first, with one entry, and false the
    // second, with two.
    EXPECT_EQ(masks.getTweens(true, "slide", false)->size(), 2u);
    EXPECT_EQ(masks.getTweens(false, "slide", true), nullptr);
    EXPECT_EQ(masks.getTweenInfo(true, ""), nullptr);

    GameObject* mask = GameObject::createRect("mask");
    MaskPanelTween::addTween(&masks, mask, true, "slide", false);
    EXPECT_EQ(mask->getComponents<TweenAlpha>().size(), 2u);
    EXPECT_TRUE(mask->getComponent<TweenAlpha>()->show) << "an open tween plays at once";
    MaskPanelTween::addTween(&masks, mask, true, "", true);
    MaskPanelTween::addTween(nullptr, mask, true, "slide", true);
    // Passing true would pick the list that holds the scale tween, so its absence shows that the
    // empty name and the null configuration both added nothing.
    EXPECT_EQ(mask->getComponent<TweenScale>(), nullptr);
}
