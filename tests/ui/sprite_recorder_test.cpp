/*
 * Recorders keep a sprite's name and archive path in place of the sprite and fetch it again
 * through UIResource when their object comes to life. Two small atlases are installed and
 * preloaded, but each is built only when a lookup needs it. That decides the timing: a sprite from
 * a built atlas arrives within the call, others after some frames. Tests that need both kinds
 * build atlas a first and look for "Sword" in b. The reverse way, recording from a shown image or
 * button, is tested as well.
 */
#include "ui/sprite_recorder.h"

#include <string>

#include <gtest/gtest.h>

#include "../resources/resource_fixture.h"
#include "platform/assets/object_tree.h"
#include "platform/ui/button.h"
#include "ui/ui_components.h"

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Image;
using engine::ui::Sprite;
using engine::ui::Transition;

namespace {

// Least significant byte first: 2 becomes the bytes 2, 0, 0, 0. Each conversion to char keeps the
// low eight bits of the shifted value.
std::string le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string sprite(const std::string& texture) {
    return R"({"texture":{"name":")" + texture + R"(","width":64,"height":64},"rect":[0,0,8,8]})";
}

// The path is atlas a for every name, even for "Sword", which lies in b; the lookup still finds it
// by name.
std::shared_ptr<RecorderSprite> rec(const std::string& name, SelectionState state = SelectionState::None) {
    return std::make_shared<RecorderSprite>(RecorderSprite{name, "ui/common/atlas/a.ab", false, state});
}

class SpriteRecorderTest : public ResourceFixture {
protected:
    SpriteRecorderTest() {
        ui = loader<UIResource>();
        install.archive("ui/common/atlas/a.ab",
                        {{"a.mat", ""}, {"Hero.sprite", sprite("a")}, {"Glow.sprite", sprite("a")}});
        install.archive("ui/common/atlas/b.ab", {{"b.mat", ""}, {"Sword.sprite", sprite("b")}});
        // The two paths are each preceded by their length, 0x11 = 17 characters. The length stands
        // in a literal of its own because a hex escape takes in all hex digits that follow, and
        // the "c" of "common" is one.
        std::string config = "UICM" + le32(1) + le32(2) +
                             "\x11"
                             "common/atlas/a.ab" +
                             "\x11"
                             "common/atlas/b.ab";
        install.archive("ui/common/commonconfig.ab", {{"config.bytes", config}});
        ui->getPreloadFileCount();
        auto h = ui->startRoutine(ui->preloadAsync([] {}));
        // Frames are run until the preload is done, 50 at most, so a preload that never ends
        // cannot hang the test.
        for (int i = 0; i < 50 && !h.done(); ++i) frames(1);
    }
    // Builds atlas a only (b stays unbuilt until a lookup needs it).
    void buildAtlasA() {
        bool done = false;
        RecorderSprite hero{"Hero", "ui/common/atlas/a.ab"};
        // hero and done are locals handed over by address, so the wait has to take place in this
        // same scope.
        ui->loadSprite(&hero, [&](auto, auto) { done = true; });
        for (int i = 0; i < 30 && !done; ++i) frames(1);
        // Exactly one atlas: this is what makes the "Sword" lookups below late ones.
        ASSERT_EQ(ui->atlass.size(), 1u);
    }
    // An image whose recorder holds record, created as a template would be (fields first).
    Image* recordedImage(std::shared_ptr<RecorderSprite> record) {
        GameObject* o = GameObject::createRect("icon");
        // A recorder restores as soon as it is added to an active object, before its record could
        // be set. The object therefore stays inactive until image and record are both in place.
        o->setActive(false);
        Image* image = o->addComponent<Image>();
        o->addComponent<ImageRecorder>()->sprite = std::move(record);
        o->setActive(true);
        return image;
    }
    Button* recordedButton(Transition t, std::vector<std::shared_ptr<RecorderSprite>> records) {
        GameObject* o = GameObject::createRect("button");
        o->setActive(false);
        Button* b = o->addComponent<Button>();
        // The transition has to be set before activation too, since restoring is refused for
        // anything but SpriteSwap.
        b->setTransition(t);
        o->addComponent<SpriteStateRecorder>()->sprites = std::move(records);
        o->setActive(true);
        return b;
    }
    static std::string nameOf(const std::shared_ptr<Sprite>& s) { return s ? s->name() : "none"; }

    UIResource* ui = nullptr;
};

TEST_F(SpriteRecorderTest, ImagesGetTheirSpriteAtOnceOrLaterAndShowAgainOnAMiss) {
    buildAtlasA();
    // "hero" finds "Hero": the lookup ignores case.
    Image* atOnce = recordedImage(rec("hero"));
    EXPECT_TRUE(atOnce->enabled());
    EXPECT_EQ(nameOf(atOnce->sprite()), "Hero");

    Image* late = recordedImage(rec("Sword"));  // atlas b is built on demand
    Image* gone = recordedImage(rec("Sword"));
    Image* miss = recordedImage(rec("Nothing"));
    // The image is hidden while its sprite is on the way, so no blank image shows.
    EXPECT_FALSE(late->enabled());
    EXPECT_FALSE(miss->enabled());
    // Its lookup is still pending, so the callback comes when the image no longer exists and must
    // not touch it.
    world.destroyNow(gone->gameObject());
    frames(20);
    EXPECT_TRUE(late->enabled());
    EXPECT_EQ(nameOf(late->sprite()), "Sword");
    // A miss shows the image again, without a sprite, instead of leaving it hidden for good.
    EXPECT_TRUE(miss->enabled());
    EXPECT_EQ(miss->sprite(), nullptr);
}

// Both cases are turned down at once with a log line, before the image would be hidden for a wait.
TEST_F(SpriteRecorderTest, AnEmptyOrMissingRecordLeavesTheImageShown) {
    log.clear();
    Image* empty = recordedImage(rec(""));
    Image* none = recordedImage(nullptr);
    frames(5);
    EXPECT_TRUE(empty->enabled());
    EXPECT_TRUE(none->enabled());
    EXPECT_EQ(log.count("sprite is null"), 2u);
}

TEST_F(SpriteRecorderTest, SpriteSwapCallbacksInAnyOrderEachSetTheirStateAndTheLaterWins) {
    buildAtlasA();
    // Two records aim at the pressed state. "Glow" is there at once and "Sword" arrives frames
    // later and replaces it, although it stands first in the list. Each callback changes only its
    // own state, so the highlighted sprite survives the late one.
    Button* b = recordedButton(Transition::SpriteSwap, {rec("Sword", SelectionState::Pressed),     // late
                                                        rec("Hero", SelectionState::Highlighted),  // at once
                                                        rec("Glow", SelectionState::Pressed),      // at once
                                                        rec("Glow", SelectionState::None)});       // nothing
    EXPECT_EQ(nameOf(b->spriteState().highlightedSprite), "Hero");
    EXPECT_EQ(nameOf(b->spriteState().pressedSprite), "Glow");
    frames(20);
    EXPECT_EQ(nameOf(b->spriteState().highlightedSprite), "Hero");
    EXPECT_EQ(nameOf(b->spriteState().pressedSprite), "Sword");  // the later callback
    EXPECT_EQ(b->spriteState().disabledSprite, nullptr);
}

TEST_F(SpriteRecorderTest, RestoreRefusesAnotherTransitionOrNoRecords) {
    buildAtlasA();
    log.clear();
    // The record itself is good and its atlas is built; the transition alone stops the restore.
    Button* tinted = recordedButton(Transition::ColorTint, {rec("Hero", SelectionState::Pressed)});
    recordedButton(Transition::SpriteSwap, {});
    EXPECT_EQ(tinted->spriteState().pressedSprite, nullptr);
    EXPECT_TRUE(log.contains("Transition != SpriteSwap : ColorTint"));
    EXPECT_TRUE(log.contains("sprites is null"));
}

TEST_F(SpriteRecorderTest, RecordTakesTheShownSpritesOnly) {
    GameObject* o = GameObject::createRect("icon");
    Image* image = o->addComponent<Image>();
    log.clear();
    // With nothing to record, no recorder is added either, so the object gains no empty component.
    ImageRecorder::record(image, "ui/common/atlas/a.ab", true);  // no sprite shown
    EXPECT_TRUE(log.contains("sprite is null"));
    EXPECT_EQ(o->getComponent<ImageRecorder>(), nullptr);

    auto hero = std::make_shared<Sprite>("Hero", nullptr, engine::Rect{0, 0, 8, 8}, glm::vec2(0.5f));
    image->setSprite(hero);
    ImageRecorder::record(image, "ui/common/atlas/a.ab", true);
    ASSERT_NE(o->getComponent<ImageRecorder>(), nullptr);
    EXPECT_EQ(o->getComponent<ImageRecorder>()->sprite->name, "Hero");
    EXPECT_TRUE(o->getComponent<ImageRecorder>()->sprite->compressed);

    Button* b = GameObject::createRect("button")->addComponent<Button>();
    b->setTransition(Transition::SpriteSwap);
    b->setSpriteState({hero, nullptr, nullptr});
    log.clear();
    // The state None and a state without a sprite are passed over silently, unlike the image case
    // above, which logs.
    SpriteStateRecorder::record(b, SelectionState::None, "a", false);
    SpriteStateRecorder::record(b, SelectionState::Pressed, "a", false);  // no pressed sprite
    EXPECT_EQ(b->getComponent<SpriteStateRecorder>(), nullptr);
    EXPECT_TRUE(log.texts().empty());
    SpriteStateRecorder::record(b, SelectionState::Highlighted, "a", false);
    // Recording the same state again adds a second equal record.
    SpriteStateRecorder::record(b, SelectionState::Highlighted, "a", false);
    ASSERT_NE(b->getComponent<SpriteStateRecorder>(), nullptr);
    EXPECT_EQ(b->getComponent<SpriteStateRecorder>()->sprites.size(), 2u);  // appended, never replaced
    b->setTransition(Transition::ColorTint);
    SpriteStateRecorder::record(b, SelectionState::Highlighted, "a", false);
    EXPECT_TRUE(log.contains("transition != SpriteSwap"));
}

}  // namespace

TEST_F(SpriteRecorderTest, ARecorderRestoresWhenCreatedAndRefusesMissingParts) {
    // Counts restores without touching any image, which leaves the base class's own behaviour to
    // test.
    struct Counting : SpriteRecorderBase {
        int restores = 0;
        void restore() override { ++restores; }
    };
    GameObject* o = GameObject::createRect("icon");
    auto* r = o->addComponent<Counting>();
    // Adding the component to an active object is enough to restore, once.
    EXPECT_EQ(r->restores, 1);
    bool called = false;
    r->getSprite(nullptr, [&](auto, auto) { called = true; });
    // A missing record and a missing callback are each refused with a message of their own.
    r->getSprite(std::make_shared<RecorderSprite>(RecorderSprite{"Hero", "ui/common/atlas/a.ab"}), nullptr);
    EXPECT_TRUE(log.contains("sprite is null"));
    EXPECT_TRUE(log.contains("callback is null"));
    std::shared_ptr<Sprite> got;
    r->getSprite(std::make_shared<RecorderSprite>(RecorderSprite{"Hero", "ui/common/atlas/a.ab"}), [&](auto s, auto) {
        got = s;
        called = true;
    });
    // No atlas was built in this test, so the sprite may take some frames; the wait ends after 30
    // at the latest.
    for (int i = 0; i < 30 && !called; ++i) frames(1);
    EXPECT_EQ(nameOf(got), "Hero");
}

TEST_F(SpriteRecorderTest, AUIFilterIsABareMarkerATemplateCarries) {
    // The component types must be registered before the template is instantiated, or the name
    // "UIFilter" could not be turned into a component.
    UI::registerUIComponents();
    const std::string tree = R"({"name": "list", "rect": {}, "components": [{"type": "UIFilter"}]})";
    auto t = engine::assets::Template::parse("list.prefab", engine::Bytes(tree.begin(), tree.end()));
    log.clear();
    GameObject* o = t->instantiate(nullptr);
    EXPECT_NE(o->getComponent<UIFilter>(), nullptr);
    // An empty log shows that the type was known and that the marker does nothing on creation.
    EXPECT_TRUE(log.lines().empty());
}
