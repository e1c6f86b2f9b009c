/*
 * Runs the UIHelper functions, mostly from Lua snippets, against widgets built on a canvas
 * fixture, and checks the result from C++. A typical test creates elements, publishes pointers to
 * them as Lua globals, runs a script, then invokes listeners, sends pointer events or steps the
 * world. Lua callbacks report through a global log function, and calls() joins the entries with
 * commas, so one string shows which callbacks ran, how often and in what order. The Lua state
 * belongs to the fixture, so globals and logged entries do not pass from one test to the next.
 */
#include "ui/ui_helper.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../platform/ui/ui_fixture.h"
#include "platform/assets/render_assets.h"
#include "platform/engine/log.h"
#include "platform/lua/class.h"
#include "platform/lua/vm.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/press_input.h"
#include "ui/ui_components.h"
#include "ui/ui_scripts.h"
#include "ui_script_setup.h"

using engine::GameObject;
using engine::ui::Button;
using engine::ui::Dropdown;
using engine::ui::Toggle;
using engine::ui::ToggleGroup;

namespace {

// Adds a Lua state to the canvas fixture. The numbers given to element() are centre x, centre y,
// width and height: the contains test relies on (100, 100, 40, 20) covering x from 80 to 120 and y
// from 90 to 110.
class UIHelperTest : public ui_test::CanvasFixture {
protected:
    UIHelperTest() {
        UI::registerUIComponents();
        vm = std::make_unique<lua::Vm>();
        UI::registerAreaScripts(*vm);
        // The script side of the recording: log appends at the end of the table, so entries keep
        // call order. Nothing empties the table during a test.
        run("calls = {}; function log(s) calls[#calls + 1] = s end");
    }

    // T is deduced from the argument, so the static type of the pointer decides which type the
    // script sees; cast before the call to publish an object as its base class. lua_setglobal pops
    // the pushed value, which leaves the Lua stack balanced.
    template <class T>
    void global(const char* name, T* p) {
        lua::protect(vm->state(), [&](lua_State* L) {
            lua::Stack<T*>::push(L, p);
            lua_setglobal(L, name);
        });
    }
    // For objects held by shared_ptr, such as sprites and materials. The push uses the shared_ptr
    // type itself, not a raw pointer to the object.
    template <class T>
    void globalShared(const char* name, std::shared_ptr<T> p) {
        lua::protect(vm->state(), [&](lua_State* L) {
            lua::Stack<std::shared_ptr<T>>::push(L, p);
            lua_setglobal(L, name);
        });
    }
    // Returns the first result of the chunk, or a default Value when the chunk returns nothing, so
    // it serves both statements and expressions. Further results are dropped; a script with
    // several values has to combine them or store them in globals.
    engine::Value run(const std::string& code) {
        auto r = vm->doString(code);
        return r.empty() ? engine::Value() : r.front();
    }
    // Reads the whole history, so an expectation late in a test repeats the entries checked
    // earlier. An unchanged string proves that no callback ran in between.
    std::string calls() { return run("return table.concat(calls, ',')").toString(); }

    std::unique_ptr<lua::Vm> vm;
};

TEST_F(UIHelperTest, ButtonClicksCallEveryAddedFunctionInOrderAndRemoveLeavesTemplateListeners) {
    auto* button = element("b", 100, 100, 50, 50)->addComponent<Button>();
    // Static, so the lambda can use it without a capture. It outlives the test, hence the explicit
    // reset when the test is repeated in one process.
    static int templateCalls = 0;
    templateCalls = 0;
    static const engine::ui::UIMethods::Method countTemplate = [](engine::Component&, const engine::Value&) {
        ++templateCalls;
    };
    // Stands for a listener that came with the widget's template. It holds the address of
    // countTemplate, which is why that object is static too.
    button->onClick.setPersistent({{engine::Ref<engine::Component>(button), &countTemplate, false, {}}});
    global("b", button);

    run("UIHelper.addButtonClick(b, function() log('1') end); UIHelper.addButtonClick(b, function() log('2') end)");
    // A nil function must add nothing and leave the two earlier ones in place.
    run("UIHelper.addButtonClick(b, nil)");
    button->onClick.invoke();
    EXPECT_EQ(calls(), "1,2");
    EXPECT_EQ(templateCalls, 1);

    run("UIHelper.removeAllButtonClick(b)");
    button->onClick.invoke();
    // The script listeners are gone, so the text stays the same, while the persistent one still
    // runs and takes its count from 1 to 2.
    EXPECT_EQ(calls(), "1,2");
    EXPECT_EQ(templateCalls, 2);
}

TEST_F(UIHelperTest, PointerDownKeepsOnlyTheLastFunctionAndRemovePointerClearsBoth) {
    auto* press = element("p", 100, 100, 50, 50)->addComponent<UI::Component::PressButton>();
    // Published as a Button, so the pointer functions have to reach the PressButton's callbacks
    // from the base type.
    global("p", static_cast<Button*>(press));
    run("UIHelper.addPointerDown(p, function(e) log('first') end)");
    // Replaces the first function instead of joining it. The pointer id is the first argument of
    // pointerDown below, which gives "second:0".
    run("UIHelper.addPointerDown(p, function(e) log('second:' .. e.pointerId) end)");
    run("UIHelper.addPointerUp(p, function(e) log('up') end)");
    events->pointerDown(0, {100, 100});
    events->pointerUp(0, {100, 100});
    EXPECT_EQ(calls(), "second:0,up");

    run("UIHelper.removePointer(p)");
    EXPECT_FALSE(press->onPointerDown);
    EXPECT_FALSE(press->onPointerUp);
}

TEST_F(UIHelperTest, ClickEventRunsOncePerClickWithoutArguments) {
    GameObject* o = element("target", 200, 200, 80, 80);
    global("t", o->transform());
    // select('#', ...) counts the arguments, including nil ones, so "click0" means that the
    // callback received none at all.
    run("UIHelper.addClickEvent(t, function(...) log('click' .. select('#', ...)) end)");
    events->pointerDown(0, {200, 200});
    events->pointerUp(0, {200, 200});
    EXPECT_EQ(calls(), "click0");

    // Unlike addPointerDown, this adds a second callback. The next click therefore logs both, in
    // the order they were added: "click0" once more, then "again".
    run("UIHelper.addClickEvent(t, function() log('again') end)");
    events->pointerDown(0, {200, 200});
    events->pointerUp(0, {200, 200});
    EXPECT_EQ(calls(), "click0,click0,again");

    run("UIHelper.removeAllEvent(t)");
    events->pointerDown(0, {200, 200});
    events->pointerUp(0, {200, 200});
    EXPECT_EQ(calls(), "click0,click0,again");
}

TEST_F(UIHelperTest, ListenersOfValueEventsReceiveTheirValues) {
    GameObject* o = element("w", 100, 100, 50, 50);
    auto* toggle = o->addComponent<Toggle>();
    auto* dropdown = element("d", 300, 100, 50, 50)->addComponent<Dropdown>();
    dropdown->options = {{"a", nullptr}, {"b", nullptr}, {"c", nullptr}};
    global("t", toggle);
    global("d", dropdown);
    run(R"(
        UIHelper.onStateChanged(t, function(on) log(tostring(on)) end)
        UIHelper.addDropDownValueChanged(d, function(i) log('index' .. i) end)
    )");
    // Both setters notify their listeners before they return; no world step is needed before the
    // check.
    toggle->setIsOn(true);
    dropdown->setValue(2);
    EXPECT_EQ(calls(), "true,index2");

    // Passing nil here removes the dropdown's earlier listener, so setValue(1) logs nothing. The
    // other call is given a toggle and silences its listener in the same way.
    run("UIHelper.addDropDownValueChanged(d, nil); UIHelper.removeAllInputValueChanged(t)");
    toggle->setIsOn(false);
    dropdown->setValue(1);
    EXPECT_EQ(calls(), "true,index2");
}

TEST_F(UIHelperTest, DropdownOptionsTakeTheOnlyImageOrNoneAndOutOfRangeIndexesReadNil) {
    auto* dropdown = element("d", 100, 100, 50, 50)->addComponent<Dropdown>();
    auto icon = std::make_shared<engine::ui::Sprite>("icon", nullptr, engine::Rect{0, 0, 8, 8}, glm::vec2(0.5f));
    global("d", dropdown);
    globalShared("icon", icon);

    // One image for three texts: each option gets that same image.
    run("UIHelper.addDropDownOptions(d, {'a', 'b', 'c'}, {icon})");
    ASSERT_EQ(dropdown->options.size(), 3u);
    for (auto& o : dropdown->options) EXPECT_EQ(o.image, icon);
    // Options are appended, so this one lands at index 3, and an empty image list leaves its image
    // null. The nil text list in the next call adds nothing, which keeps the size at 4.
    run("UIHelper.addDropDownOptions(d, {'e'}, {})");
    run("UIHelper.addDropDownOptions(d, nil, {icon})");
    ASSERT_EQ(dropdown->options.size(), 4u);
    EXPECT_EQ(dropdown->options[3].text, "e");
    EXPECT_EQ(dropdown->options[3].image, nullptr);

    // Indexes count from 0 even when called from Lua. With four options 0 to 3 are valid, so -1
    // and 4 both read nil, as does a nil dropdown.
    EXPECT_EQ(run("return UIHelper.getDropDownOptionText(d, 1)").toString(), "b");
    EXPECT_TRUE(run("return UIHelper.getDropDownOptionText(d, -1) == nil").as<bool>());
    EXPECT_TRUE(run("return UIHelper.getDropDownOptionText(d, 4) == nil").as<bool>());
    EXPECT_TRUE(run("return UIHelper.getDropDownOptionText(nil, 0) == nil").as<bool>());

    // A nil image changes only the text: option 0 becomes "A" but keeps the icon it had. Option 3
    // had no image and gains one. Index 4 is one past the end and is ignored.
    run("UIHelper.setDropDownOption(d, 3, 'E', icon); UIHelper.setDropDownOption(d, 0, 'A', nil)");
    run("UIHelper.setDropDownOption(d, 4, 'X', icon)");
    EXPECT_EQ(dropdown->options[3].text, "E");
    EXPECT_EQ(dropdown->options[3].image, icon);
    EXPECT_EQ(dropdown->options[0].text, "A");
    EXPECT_EQ(dropdown->options[0].image, icon);
}

TEST_F(UIHelperTest, SwitchToggleOnTurnsTheOthersOffAndRestoresTheGroupSetting) {
    auto* group = element("g", 100, 100, 10, 10)->addComponent<ToggleGroup>();
    // The helper has to leave this setting as it found it; the check after the switch looks for
    // false again.
    group->allowSwitchOff = false;
    Toggle* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = element("t" + std::to_string(i), 100, 100, 10, 10)->addComponent<Toggle>();
        t[i]->setGroup(group);
    }
    // Starts with another toggle on, so the switch has to turn t[0] off as well as t[2] on.
    t[0]->setIsOn(true);
    global("g", group);
    global("t2", t[2]);
    run("UIHelper.switchToggleOn(g, t2)");
    EXPECT_FALSE(t[0]->isOn());
    EXPECT_FALSE(t[1]->isOn());
    EXPECT_TRUE(t[2]->isOn());
    EXPECT_FALSE(group->allowSwitchOff);

    engine::Log::Capture log;
    // Only two of the three calls log: a nil group and a nil button each give one message, a nil
    // toggle passes silently. The trailing space and the semicolon are part of the expected texts.
    run("UIHelper.switchToggleOn(nil, t2); UIHelper.switchToggleOn(g, nil); UIHelper.removePointer(nil)");
    EXPECT_EQ(log.texts(),
              (std::vector<std::string>{"switchToggleOn toggleGroup is null ", "removePointer button is null;"}));
}

TEST_F(UIHelperTest, DestroyedWidgetsAreIgnored) {
    GameObject* o = element("b", 100, 100, 50, 50);
    global("b", o->addComponent<Button>());
    // The Lua global b outlives the button it refers to, so both calls meet a reference to a
    // destroyed component and must return without an error.
    world.destroyNow(o);
    EXPECT_NO_THROW(run("UIHelper.addButtonClick(b, function() end); UIHelper.removeAllButtonClick(b)"));
}

// Seven significant digits with trailing zeros dropped. 1234567.9f rounds to the seven digits
// 1234568 and stays plain, while 12345678 needs eight and switches to an exponent of at least two
// digits. On the small side 0.0001 is still plain and 0.00001 becomes 1E-05.
TEST_F(UIHelperTest, NumbersFormatLikeGeneralSevenDigits) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {{0, "0"},
                 {10, "10"},
                 {3.3333333f, "3.333333"},
                 {1234567.9f, "1234568"},
                 {12345678, "1.234568E+07"},
                 {-0.5f, "-0.5"},
                 {0.0001f, "0.0001"},
                 {0.00001f, "1E-05"}};
    for (auto& c : cases) EXPECT_EQ(UIHelper::formatNumber(c.v), c.text) << c.v;
}

TEST_F(UIHelperTest, ContainsTakesTheMinimumEdgeAndNotTheMaximum) {
    // No coordinate converter: screen points are world points.
    GameObject* o = element("r", 100, 100, 40, 20);
    global("r", o->transform());
    engine::Log::Capture quiet;
    // The rectangle spans x from 80 to 120 and y from 90 to 110. Points at x = 80 or y = 90 are
    // inside, points at x = 120 or y = 110 are outside, so two rectangles that share an edge never
    // both claim a point on it.
    EXPECT_TRUE(run("return UIHelper.contains(r, engine.Vector2.New(80, 100))").as<bool>());
    EXPECT_FALSE(run("return UIHelper.contains(r, engine.Vector2.New(120, 100))").as<bool>());
    EXPECT_TRUE(run("return UIHelper.contains(r, engine.Vector2.New(119.5, 90))").as<bool>());
    EXPECT_FALSE(run("return UIHelper.contains(r, engine.Vector2.New(100, 110))").as<bool>());
    EXPECT_FALSE(run("return UIHelper.contains(nil, engine.Vector2.New(100, 100))").as<bool>());

    // getRectSize returns two values and run() keeps one, so they go through globals and are
    // joined in the next script. A nil transform gives 0 for both.
    run("UIHelper.setRectSize(r, 64, 32); w, h = UIHelper.getRectSize(r); w0, h0 = UIHelper.getRectSize(nil)");
    EXPECT_EQ(run("return w .. 'x' .. h .. ' ' .. w0 .. 'x' .. h0").toString(), "64.0x32.0 0.0x0.0");
}

TEST_F(UIHelperTest, ComponentsInChildrenFoundByRegisteredOrBaseClassName) {
    GameObject* root = element("root", 100, 100, 10, 10);
    GameObject* hidden = element("hidden", 100, 100, 10, 10, root);
    hidden->addComponent<Toggle>();
    hidden->setActive(false);
    element("child", 100, 100, 10, 10, root)->addComponent<UI::Component::PressButton>();
    global("root", root->transform());

    // The child holds a PressButton, which matches through its base classes, by the short name
    // here and by a full dotted name next.
    EXPECT_EQ(run("return UIHelper.getComponentInChildren(root, 'Button').gameObject.name").toString(), "child");
    EXPECT_EQ(run("return UIHelper.getComponentInChildren(root, 'engine.ui.Selectable').gameObject.name").toString(),
              "child");
    // The only Toggle sits on an inactive object, which the search skips. Unknown and empty class
    // names also give nil.
    EXPECT_TRUE(run("return UIHelper.getComponentInChildren(root, 'Toggle') == nil").as<bool>());
    EXPECT_TRUE(run("return UIHelper.getComponentInChildren(root, 'NoSuchClass') == nil").as<bool>());
    EXPECT_TRUE(run("return UIHelper.getComponentInChildren(root, '') == nil").as<bool>());
}

TEST_F(UIHelperTest, LayerReachesOnlyDescendantsActiveInTheHierarchy) {
    GameObject* root = element("root", 0, 0, 1, 1);
    GameObject* on = element("on", 0, 0, 1, 1, root);
    GameObject* deep = element("deep", 0, 0, 1, 1, on);
    GameObject* off = element("off", 0, 0, 1, 1, root);
    GameObject* below = element("below", 0, 0, 1, 1, off);
    off->setActive(false);
    global("root", root);
    run("UIHelper.SetGameObjectLayer(root, 5)");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(on->layer(), 5);
    EXPECT_EQ(deep->layer(), 5);
    EXPECT_EQ(off->layer(), 0);
    // below is active itself, but its parent is not, so the walk must not reach it. Testing only
    // each object's own flag would give it layer 5.
    EXPECT_EQ(below->layer(), 0);
}

}  // namespace

namespace {

TEST_F(UIHelperTest, TweenShortcutsSetTheStartAtOnceAndCallBackOnCompletion) {
    GameObject* o = element("t", 100, 100, 50, 50);
    auto* group = o->addComponent<engine::ui::CanvasGroup>();
    auto* text = o->addComponent<engine::ui::Text>();
    auto material = std::make_shared<engine::assets::Material>("m", "s");
    global("g", group);
    global("text", text);
    globalShared("mat", material);
    // The three tweens run side by side for 0.5 seconds each; the last has no callback, so only
    // two entries are logged.
    run(R"(
        UIHelper.tweenAlphaEffect(g, 0.25, 1, 0.5, function(...) log('faded' .. select('#', ...)) end)
        UIHelper.doColor(text, engine.Color.New(1, 0, 0, 1), 0.5, function() log('red') end)
        UIHelper.matDoFloat(mat, '_Cutoff', 2, 0.5)
    )");
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);  // before the first update
    // 20 steps of 0.05 make 1 second, twice the tween length, so all three have ended before the
    // checks.
    for (int i = 0; i < 20; ++i) world.step(0.05);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_EQ(text->color(), engine::Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(material->getFloat("_Cutoff"), 2);
    EXPECT_EQ(calls(), "faded0,red");
}

TEST_F(UIHelperTest, DoNumberWritesEveryStepAndEndsOnTheEndValue) {
    auto* text = element("n", 100, 100, 50, 50)->addComponent<engine::ui::Text>();
    global("text", text);
    run("UIHelper.doNumber(text, 0, 10, 1)");
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        // 40 steps of 0.03 make 1.2 seconds, past the 1 second tween. Only changed texts are
        // stored, so the steps after the end add no further "10".
        world.step(0.03);
        if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
    }
    ASSERT_GT(seen.size(), 3u);
    EXPECT_EQ(seen.back(), "10");
    // At least one intermediate text must have a decimal point: the running value is not rounded
    // to whole numbers on its way from 0 to 10.
    bool fractional = false;
    for (auto& s : seen) fractional = fractional || s.find('.') != std::string::npos;
    EXPECT_TRUE(fractional);
}

}  // namespace
