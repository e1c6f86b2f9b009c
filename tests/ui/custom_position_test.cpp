/*
 * Checks how a HUD element takes its placement from the stored settings, and how the handle that
 * edits it saves, resets and reacts to a drop. Element and handle are tied only by their object
 * name, which is the prefix of their settings keys: "Btn" gives "BtnX", "BtnscaleX" and so on. A
 * test builds its objects, runs a frame so that they start, then fires the save and reset events
 * or calls the drag handlers directly. Settings and transforms are both read back, since a change
 * in one need not show in the other yet.
 */
#include "ui/custom_position.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "../platform/ui/ui_fixture.h"
#include "net/stream/events.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/ui/event_data.h"
#include "support/temp_dir.h"

using engine::GameObject;
using engine::Settings;
using UI::Component::OverlapChecker;
using UI::Component::OverlapManager;

namespace {

// Angles compared as rotations: read-back Euler angles are normalised.
void expectRotation(engine::Transform* t, glm::vec3 euler) {
    // A quaternion and its negative are the same rotation, hence the absolute value. 30 and 390
    // degrees, for example, give a dot product of -1 and still match.
    glm::quat a = t->rotation(), b = engine::eulerToQuat(euler);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f);
}

class CustomPositionTest : public ui_test::CanvasFixture {
protected:
    CustomPositionTest() { Morvek::EventCenter::recordMainThread(); }
    // The overlap manager is shared by the whole process; rectangles left in it would count as
    // neighbours in the next test.
    ~CustomPositionTest() override { OverlapManager::instance()->ClearRectList(); }

    // The position is set before the component is added, so it is the authored placement the
    // component finds when it starts in the next frame().
    GameObject* hud(const char* name, glm::vec3 at) {
        GameObject* o = GameObject::createRect(name);
        o->transform()->setPosition(at);
        o->addComponent<CustomPosition>();
        return o;
    }
    // The checker is added ahead of the setter, so it is already on the object when the setter
    // arrives. Each handle is 100 by 50, which decides what overlaps in the drop test.
    CustomPositionSetter* handle(const char* name, float x, float y, bool withChecker = false) {
        GameObject* o = element(name, x, y, 100, 50);
        if (withChecker) o->addComponent<OverlapChecker>();
        return o->addComponent<CustomPositionSetter>();
    }
    void frame() { world.step(0.02); }
};

TEST_F(CustomPositionTest, FirstStartKeepsTheAuthoredPlacementAndMarksTheVersion) {
    GameObject* o = hud("Btn", {10, 20, 3});
    frame();
    EXPECT_EQ(o->transform()->position(), glm::vec3(10, 20, 3));
    // The marker's key is the object name plus a version suffix, and its value repeats the key.
    EXPECT_EQ(Settings::getString("Btnnewmainui02"), "Btnnewmainui02");
}

// No version marker is stored here, and that is what makes the layout an old one.
TEST_F(CustomPositionTest, AnOldLayoutLosesItsEightPlacementKeysButNotTheDefaults) {
    for (const char* k : {"BtnX", "BtnY", "BtneulerAnglesX", "BtneulerAnglesY", "BtneulerAnglesZ", "BtnscaleX",
                          "BtnscaleY", "BtnscaleZ", "BtnDefaultX"})
        Settings::setFloat(k, 7);
    // This key begins with the version marker's own key, so the clean-up must remove exact keys
    // and not everything with that prefix.
    Settings::setString("Btnnewmainui02SetDefault", "SetDefault");
    GameObject* o = hud("Btn", {10, 20, 0});
    frame();
    // Had the stored 7s been applied before they were deleted, the element would stand at x 7.
    EXPECT_EQ(o->transform()->position(), glm::vec3(10, 20, 0));
    EXPECT_FALSE(Settings::hasKey("BtnX"));
    EXPECT_FALSE(Settings::hasKey("BtnscaleZ"));
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnDefaultX"), 7);
    EXPECT_TRUE(Settings::hasKey("Btnnewmainui02SetDefault"));
}

TEST_F(CustomPositionTest, SaveWritesTheGoldenKeysForItselfAndAttachedNamesAndMovesTheElement) {
    GameObject* element = hud("Btn", {10, 20, 5});
    GameObject* attached = hud("A", {1, 2, 0});
    // Same name as the element above, so the two share their keys. Rotation and scale are set
    // before the first frame because the defaults are taken at the start.
    CustomPositionSetter* s = handle("Btn", 300, 200);
    s->attachList = {"A"};
    s->transform()->setEulerAngles({0, 0, 30});
    s->transform()->setLocalScale({2, 2, 1});
    frame();
    // Defaults recorded once, from what the setter showed at its start.
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnDefaultX"), 300);
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnDefaulteulerAnglesZ"), 30);
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnDefaulteulerAnglesY"), 0);
    EXPECT_EQ(Settings::getString("Btnnewmainui02SetDefault"), "SetDefault");

    s->transform()->setPosition({400, 250, 0});
    Morvek::Events::fire("onCustomPositionSave");
    // The attached name gets the handle's values, not its own: "AX" becomes 400 although A stands
    // at x 1.
    for (const char* n : {"Btn", "A"}) {
        std::string p = n;
        EXPECT_FLOAT_EQ(Settings::getFloat(p + "X"), 400) << n;
        EXPECT_FLOAT_EQ(Settings::getFloat(p + "Y"), 250) << n;
        EXPECT_FLOAT_EQ(Settings::getFloat(p + "eulerAnglesZ"), 30) << n;
        EXPECT_FLOAT_EQ(Settings::getFloat(p + "scaleX"), 2) << n;
        EXPECT_FLOAT_EQ(Settings::getFloat(p + "scaleZ"), 1) << n;
    }
    EXPECT_EQ(element->transform()->position(), glm::vec3(400, 250, 0));  // at once, z 0
    expectRotation(element->transform(), {0, 0, 30});
    EXPECT_EQ(attached->transform()->position(), glm::vec3(1, 2, 0));  // only at its next start

    // Moved without a save, so enabling the handle again has to bring back 400, 250 from the
    // settings.
    s->transform()->setPosition({0, 0, 0});
    s->setEnabled(false);
    s->setEnabled(true);  // shows the saved placement again
    EXPECT_EQ(s->transform()->position(), glm::vec3(400, 250, 0));

    // Reset shows the defaults (z 0) and stores nothing; a save then stores them.
    Morvek::Events::fire("onCustomPositionReset");
    EXPECT_EQ(s->transform()->position(), glm::vec3(300, 200, 0));
    // Still the saved value: the reset has moved only the handle.
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnX"), 400);
    Morvek::Events::fire("onCustomPositionSave");
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnX"), 300);
    EXPECT_EQ(element->transform()->position(), glm::vec3(300, 200, 0));
}

TEST_F(CustomPositionTest, ALaterSetterKeepsTheFirstDefaultsSoResetRestoresTheAuthoredPlacement) {
    CustomPositionSetter* s = handle("Btn", 300, 200);
    frame();
    s->transform()->setPosition({400, 250, 0});
    Morvek::Events::fire("onCustomPositionSave");
    // Destroyed at once, so that the old handle no longer answers the events meant for the new
    // one.
    engine::destroyNow(s->gameObject());
    // The panel again, authored where it was; it shows the saved placement when enabled.
    CustomPositionSetter* again = handle("Btn", 300, 200);
    // The second handle starts with 400 saved and the defaults already marked as set. Were they
    // recorded again from the saved placement, the reset below would lead to 400 instead of 300.
    frame();
    EXPECT_EQ(again->transform()->position(), glm::vec3(400, 250, 0));
    Morvek::Events::fire("onCustomPositionReset");
    EXPECT_EQ(again->transform()->position(), glm::vec3(300, 200, 0));
    EXPECT_FLOAT_EQ(Settings::getFloat("BtnDefaultX"), 300);
}

TEST_F(CustomPositionTest, ADropOnAnotherHandleReturnsToTheSavedPlacementOrStays) {
    handle("Other", 600, 300, true);
    CustomPositionSetter* s = handle("Btn", 200, 300, true);
    frame();
    auto drag = std::make_shared<engine::ui::PointerEventData>();
    // 200 + 390 puts the handle at x 590, ten units from the other one at 600. Both are 100 wide,
    // so they overlap.
    drag->delta = {390, 0};  // no converter: pixels are world units
    engine::Log::Capture quiet;
    s->OnDrag(drag);
    // Called after the setter's OnDrag, which moves the handle, so that the checker judges the new
    // position.
    s->gameObject()->getComponent<OverlapChecker>()->OnDrag(drag);
    ASSERT_EQ(s->gameObject()->getComponent<OverlapChecker>()->EStateCurrent, OverlapChecker::EState::Red);
    s->OnEndDrag(drag);  // nothing saved: stays where dropped
    EXPECT_EQ(s->transform()->position(), glm::vec3(590, 300, 0));

    // Now there is a saved placement to return to, which is the only difference from the first
    // drop.
    s->updatePosition({200, 300, 0});
    s->transform()->setPosition({590, 300, 0});
    // Setting the position directly bypasses the drag handlers, so the checker has to be refreshed
    // by hand before the drop.
    s->gameObject()->getComponent<OverlapChecker>()->UpdateChecker();
    s->OnEndDrag(drag);
    EXPECT_EQ(s->transform()->position(), glm::vec3(200, 300, 0));
    EXPECT_EQ(s->gameObject()->getComponent<OverlapChecker>()->EStateCurrent, OverlapChecker::EState::White);
}

TEST_F(CustomPositionTest, BadStoredValuesGiveDefaultsWithALineNamingTheKey) {
    testsupport::TempDir dir;
    std::string path = (std::filesystem::path(dir.str()) / "prefs.json").string();
    // The marker is present, so the keys are read and not cleared as an old layout. 1e300 is
    // beyond the range of float; 99999999999 is within it but still counts as bad. The temporary
    // stream closes at the end of the statement, so the file is complete before the store opens
    // it.
    std::ofstream(path) << R"({"Btnnewmainui02": "Btnnewmainui02", "BtnX": "garbage", "BtnY": 1e300,
                              "BtnscaleX": 99999999999, "BtnscaleY": [1], "BtneulerAnglesZ": 90.0})";
    engine::Log::Capture log;
    world.setSettings(std::make_unique<engine::SettingsStore>(path));
    GameObject* o = hud("Btn", {10, 20, 0});
    o->transform()->setLocalScale({3, 4, 5});
    frame();
    // Each bad value falls back on its own: x, y and scale stay authored while the valid 90
    // degrees is still applied.
    EXPECT_EQ(o->transform()->position(), glm::vec3(10, 20, 0));
    EXPECT_EQ(o->transform()->localScale(), glm::vec3(3, 4, 5));
    expectRotation(o->transform(), {0, 0, 90});
    EXPECT_EQ(log.count("BtnX"), 1u);
    EXPECT_EQ(log.count("BtnY"), 1u);
    EXPECT_EQ(log.count("BtnscaleX"), 1u);

    // The 5 for "BtnX" comes before the break, yet nothing from a broken file may be used: the
    // element stays at x 10.
    std::ofstream(path, std::ios::trunc) << R"({"BtnX": 5, "Bt)";  // truncated
    world.setSettings(std::make_unique<engine::SettingsStore>(path));
    GameObject* again = hud("Btn", {10, 20, 0});
    frame();
    EXPECT_EQ(again->transform()->position(), glm::vec3(10, 20, 0));
}

}  // namespace
