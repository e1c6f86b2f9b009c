/*
 * Drives the loading bar through simulated frames and compares the text it shows after each one.
 * updateProcess sets a target and an optional prefix, and world.step then moves the bar towards
 * the target at delta per second. clear empties the bar and lets smaller targets in again. The
 * fixture builds the controls by hand, while the last test gets them from a template file.
 */
#include "resources/loading.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "support/temp_dir.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

class LoadingTest : public ::testing::Test {
protected:
    LoadingTest() {
        engine::Application::setPaths(install.str(), install.str());
        engine::GameObject* o = engine::GameObject::create("loading");
        bar = o->addComponent<engine::ui::Slider>();
        engine::GameObject* label = engine::GameObject::create("label");
        label->transform()->setParent(o->transform());
        text = label->addComponent<engine::ui::Text>();
        text->setText("old");
        // Added last, because the component looks for its slider and text while it is being added.
        // It also clears the "old" text at that moment, before a frame has run.
        loading = o->addComponent<Loading>();
    }
    // The bar's text after each of n frames of the given length.
    std::vector<std::string> run(int n, double seconds) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            world.step(seconds);
            out.push_back(text->text());
        }
        return out;
    }

    // Members are destroyed in reverse order, so the world outlives the log capture and the folder
    // below it.
    engine::World world;
    engine::Log::Capture log;
    testsupport::TempDir install;
    engine::ui::Slider* bar = nullptr;
    engine::ui::Text* text = nullptr;
    Loading* loading = nullptr;
};

TEST_F(LoadingTest, CreatedClearAndFindsItsControls) {
    EXPECT_EQ(loading->slider.get(), bar);
    EXPECT_EQ(loading->text.get(), text);
    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(loading->target, 0.0f);
    EXPECT_EQ(loading->delta, 1.0f);
}

TEST_F(LoadingTest, BarTextsForFrameTimes) {
    // With delta 1 the bar moves by the seconds of the frame, so 0.1 s gives 10%. It stops at the
    // target, which makes the last two texts equal.
    loading->updateProcess(0.5f);
    // 0.1 s frames: the float sum 0.1 + 0.1 + 0.1 is just above 0.3, so its text rounds up to 31.
    EXPECT_THAT(run(6, 0.1), ElementsAre("10%", "20%", "31%", "40%", "50%", "50%"));
    EXPECT_EQ(bar->value(), 0.5f);

    loading->clear();
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_EQ(text->text(), "");
    // Percentages are rounded up: the first frame reaches 0.033 and shows 4%, the second 0.067 and
    // shows 7%.
    loading->updateProcess(0.5f, "Loading ");
    // 1/30 s frames: 0.5 s to reach the target.
    const char* const expected[] = {"Loading 4%",  "Loading 7%",  "Loading 11%", "Loading 14%", "Loading 17%",
                                    "Loading 20%", "Loading 24%", "Loading 27%", "Loading 31%", "Loading 34%",
                                    "Loading 37%", "Loading 40%", "Loading 44%", "Loading 47%", "Loading 50%"};
    EXPECT_THAT(run(15, 1.0 / 30), ElementsAreArray(expected));
    text->setText("unchanged");
    run(1, 1.0 / 30);
    EXPECT_EQ(text->text(), "unchanged");  // the text changes only while the bar moves
}

TEST_F(LoadingTest, DeltaScalesTheSpeed) {
    loading->delta = 2.0f;
    loading->updateProcess(1.0f, std::nullopt);
    // A frame of 0.2 s at delta 2 is a step of 0.4. The third step would reach 1.2 and is held at
    // the target.
    EXPECT_THAT(run(3, 0.2), ElementsAre("40%", "80%", "100%"));
}

TEST_F(LoadingTest, SmallerTargetsAreIgnoredUntilClear) {
    loading->updateProcess(0.5f);
    loading->updateProcess(0.3f, "x");
    EXPECT_EQ(loading->target, 0.5f);
    EXPECT_EQ(loading->str, "");
    // An equal target is ignored as well, and its prefix with it.
    loading->updateProcess(0.5f, "y");
    EXPECT_EQ(loading->str, "");
    loading->clear();
    loading->updateProcess(0.3f, "x");
    EXPECT_EQ(loading->target, 0.3f);
    EXPECT_EQ(loading->str, "x");
}

TEST_F(LoadingTest, MissingControls) {
    loading->updateProcess(0.5f);
    loading->slider = nullptr;
    run(2, 0.1);
    // Without a slider there is no progress, so no text is written either.
    EXPECT_EQ(text->text(), "");

    loading->slider = bar;
    loading->text = nullptr;
    run(2, 0.1);
    // Without a label the bar still moves, two steps of 0.1. The frames run without a slider have
    // added nothing to it.
    EXPECT_FLOAT_EQ(bar->value(), 0.2f);
    loading->showText();
    loading->hideText();
    loading->clear();
}

TEST_F(LoadingTest, ShowAndHideText) {
    loading->hideText();
    EXPECT_FALSE(text->gameObject()->activeSelf());
    loading->showText();
    EXPECT_TRUE(text->gameObject()->activeSelf());
}

TEST_F(LoadingTest, CreateFromTheBuiltInTemplateAndDispose) {
    EXPECT_EQ(Loading::create(), nullptr);

    install.write("Resources/Loading.prefab", "{not json");
    EXPECT_EQ(Loading::create(), nullptr);
    EXPECT_TRUE(log.contains("Loading template unreadable"));

    // Unlike in the fixture, the slider is on a child object, and the label is inactive. The
    // search for controls must cover both cases.
    install.write("Resources/Loading.prefab", R"({"name": "Loading", "components": [{"type": "Loading"}],
        "children": [{"name": "bar", "components": [{"type": "engine.ui.Slider"}]},
                     {"name": "label", "active": false, "components": [{"type": "engine.ui.Text"}]}]})");
    Loading* made = Loading::create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->gameObject()->name(), "Loading(Clone)");
    ASSERT_TRUE(made->slider);
    ASSERT_TRUE(made->text);
    EXPECT_EQ(made->text->gameObject()->name(), "label");

    engine::Ref<engine::GameObject> a(made->gameObject()), b(loading->gameObject());
    Loading::dispose();
    // dispose also reaches the fixture's own object, not just the one made last. A frame is run
    // before the Refs are checked, so that a delayed destruction has taken place.
    world.step(0.1);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    Loading::dispose();  // none left
}

}  // namespace
