/*
 * Exercises the UI components on a canvas of 1280 x 720: mesh rebuilding, layout, listeners,
 * toggles, dropdown and input values, screen-to-rectangle conversion, copying and text geometry.
 * Elements come from the shared canvas fixture or are created bare where no layout is needed.
 * Meshes are rebuilt when the world steps, so a test changes a component, steps the world and then
 * reads the mesh. Calls made through listeners set up in a template are recorded in a shared
 * vector that the fixture clears.
 */
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/assets/object_tree.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/runtime/errors.h"
#include "platform/ui/button.h"
#include "platform/ui/default_controls.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

using engine::GameObject;
using engine::RectTransform;
using namespace engine::ui;

namespace {

std::vector<std::string> calls;

// A component scripts' templates may point persistent listeners at.
class Counter : public engine::Component {};

// Runs the base fill step twice, so its mesh has 8 vertices instead of 4. This shows that a
// rebuild goes through the override and that the helper adds to what it already holds.
class Striped : public Graphic {
protected:
    void onPopulateMesh(VertexHelper& vh) override {
        Graphic::onPopulateMesh(vh);
        Graphic::onPopulateMesh(vh);
    }
};

// Null when the object has a plain transform instead of a rectangle.
RectTransform* rectOf(GameObject* o) { return dynamic_cast<RectTransform*>(o->transform()); }

engine::Bytes bytes(const std::string& s) { return engine::Bytes(s.begin(), s.end()); }

class ToolkitTest : public ui_test::CanvasFixture {
protected:
    ToolkitTest() {
        calls.clear();
        // Templates refer to components and methods by these strings, so both must be registered
        // before a template is instantiated.
        engine::ComponentRegistry::instance().add<Counter>("Test.Counter");
        UIMethods::add("Test.Counter", "hit", [](engine::Component& c, const engine::Value& v) {
            // The recorded name is that of the object whose component was called. A listener
            // without an argument leaves the brackets empty, as in "hit()".
            calls.push_back(c.name() + ":hit(" + v.toString() + ")");
        });
    }
};

}  // namespace

TEST_F(ToolkitTest, CanvasRebuildsEachDirtyGraphicOnceAfterItsWillRenderEvent) {
    GameObject* o = element("img", 100, 100, 40, 20);
    auto* image = o->getComponent<Image>();
    auto* text = element("label", 300, 100, 100, 20)->addComponent<Text>();
    text->setText("ab\xe4\xb8\xad");  // "ab" and one CJK character
    auto* striped = element("striped", 500, 100, 10, 10)->addComponent<Striped>();
    // Starts at -1 so that an event that never fired is not mistaken for a rebuild count of 0.
    int rebuiltBefore = -1;
    canvas->willRenderCanvas.add([&] { rebuiltBefore = image->rebuildCount(); });

    world.step(0.1);
    EXPECT_EQ(rebuiltBefore, 0);
    EXPECT_EQ(image->rebuildCount(), 1);
    ASSERT_EQ(image->mesh().vertices.size(), 4u);
    EXPECT_EQ(image->mesh().triangles, (std::vector<int>{0, 1, 2, 2, 3, 0}));
    // The corners are relative to the pivot in the centre, so a 40 x 20 image starts at (-20,
    // -10). Vertex 0 is the lower left and vertex 2 the upper right, which is why the latter has
    // the texture coordinate (1, 1).
    EXPECT_EQ(image->mesh().vertices[0].position, glm::vec3(-20, -10, 0));
    EXPECT_EQ(image->mesh().vertices[2].uv0, glm::vec2(1, 1));
    EXPECT_EQ(text->mesh().vertices.size(), 12u) << "four vertices per character";
    EXPECT_EQ(striped->mesh().vertices.size(), 8u) << "the overridden fill step";

    world.step(0.1);
    EXPECT_EQ(image->rebuildCount(), 1) << "clean graphics are not rebuilt";
    image->setColor({1, 0.5f, 0, 1});
    world.step(0.1);
    EXPECT_EQ(image->rebuildCount(), 2);
    // Channels are rounded, not cut off: 0.5 x 255 = 127.5 becomes 128.
    EXPECT_EQ(image->mesh().vertices[1].color, (Color32{255, 128, 0, 255}));
}

// With a scale of 2 the canvas measures 1280 / 2 = 640 by 720 / 2 = 360 in its own units, yet its
// world corners still span the whole screen: 640 - 320 x 2 = 0 and 640 + 320 x 2 = 1280. The step
// is needed for the new factor to reach the rectangle.
TEST_F(ToolkitTest, OverlayCanvasCoversTheScreenInPixels) {
    canvas->scaleFactor = 2;
    world.step(0.1);
    auto* rt = rectOf(canvasObject);
    EXPECT_EQ(rt->rect(), (engine::Rect{-320, -180, 640, 360}));
    EXPECT_EQ(rt->position(), glm::vec3(640, 360, 0));
    auto c = rt->worldCorners();
    EXPECT_EQ(c[0], glm::vec3(0, 0, 0));
    EXPECT_EQ(c[2], glm::vec3(1280, 720, 0));
}

TEST_F(ToolkitTest, ListenersRunPersistentFirstThenRuntimeInOrderOverASnapshot) {
    // Of the six onClick entries two can be bound. An entry without a target looks for its
    // component on the root of the template, where the Counter sits; the button's own object has
    // none, so naming "ok" fails.
    const char* tree = R"({"name": "panel", "rect": {"sizeDelta": [400, 300]},
      "components": [{"type": "Test.Counter"}],
      "children": [{"name": "ok", "rect": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                          "sizeDelta": [80, 40], "anchoredPosition": [-10, 10]},
        "components": [{"type": "engine.ui.Image"},
                       {"type": "engine.ui.Button", "fields": {"onClick": [
                          {"type": "Test.Counter", "method": "hit"},
                          {"target": "ok", "type": "Test.Counter", "method": "hit"},
                          {"target": "missing", "type": "Test.Counter", "method": "hit"},
                          {"type": "Test.Unregistered", "method": "hit"},
                          {"type": "Test.Counter", "method": "nope"},
                          {"type": "Test.Counter", "method": "hit", "argument": 7}]}}]}]})";
    engine::Log::Capture log;
    auto t = engine::assets::Template::parse("panel.prefab", bytes(tree));
    ASSERT_TRUE(t->root().rect.has_value());
    // Writing the tree out, reading it back and writing it again must give the same JSON, so no
    // field is lost on the way.
    EXPECT_EQ(engine::assets::ObjectNode::fromJson(t->root().toJson()).toJson(), t->root().toJson());
    GameObject* panel = t->instantiate(canvasObject->transform());
    GameObject* ok = panel->transform()->find("ok")->gameObject();
    ASSERT_NE(rectOf(panel), nullptr);
    ASSERT_NE(rectOf(ok), nullptr);
    EXPECT_EQ(rectOf(ok)->rect(), (engine::Rect{-80, 0, 80, 40}));
    // The panel is centred at (640, 360) and 400 x 300 in size, so its lower right corner is (840,
    // 210). The anchor and pivot sit at that corner, and the offset (-10, 10) gives (830, 220).
    EXPECT_EQ(ok->transform()->position(), glm::vec3(640 + 190, 360 - 140, 0));
    EXPECT_EQ(log.count("skipped"), 4u) << "no object, not on the object, unregistered, no such method";

    auto* button = ok->getComponent<Button>();
    EXPECT_EQ(button->onClick.persistentCount(), 2u);
    // Adds another listener while the event is running. The new one must not be called in the same
    // round, which is what iterating over a snapshot ensures.
    button->onClick.addListener([&] {
        calls.push_back("runtime 1");
        button->onClick.addListener([] { calls.push_back("added while running"); });
    });
    button->onClick.addListener([] { calls.push_back("runtime 2"); });
    // The button covers x 750 to 830 and y 220 to 260, so this point lies on it.
    events->pointerDown(0, {825, 240});
    events->pointerUp(0, {825, 240});
    EXPECT_EQ(calls, (std::vector<std::string>{"panel(Clone):hit()", "panel(Clone):hit(7)", "runtime 1", "runtime 2"}));

    calls.clear();
    // Removes the runtime listeners; the two that came from the template stay and still run.
    button->onClick.removeAllListeners();
    button->onClick.invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"panel(Clone):hit()", "panel(Clone):hit(7)"}));
}

TEST_F(ToolkitTest, TogglesOfAGroupStayExclusive) {
    GameObject* g = GameObject::createRect("group");
    auto* group = g->addComponent<ToggleGroup>();
    Toggle* a = GameObject::createRect("a")->addComponent<Toggle>();
    Toggle* b = GameObject::createRect("b")->addComponent<Toggle>();
    std::vector<std::string> changes;
    a->onValueChanged.addListener([&](bool on) { changes.push_back(std::string("a") + (on ? "1" : "0")); });
    b->onValueChanged.addListener([&](bool on) { changes.push_back(std::string("b") + (on ? "1" : "0")); });
    a->setGroup(group);
    b->setGroup(group);
    a->setIsOn(true);
    b->setIsOn(true);
    b->setIsOn(false);  // the last one on stays on
    // Turning b on switches a off first, so "a0" comes before "b1". The refused attempt to switch
    // b off leaves it on but still reports, which gives the second "b1".
    EXPECT_EQ(changes, (std::vector<std::string>{"a1", "a0", "b1", "b1"}));
    EXPECT_TRUE(b->isOn());
    group->allowSwitchOff = true;
    b->setIsOn(false);
    EXPECT_FALSE(group->anyTogglesOn());
    Toggle* stranger = GameObject::createRect("c")->addComponent<Toggle>();
    // A toggle has to join the group before the group accepts a notice about it.
    EXPECT_THROW(group->notifyToggleOn(stranger), engine::ArgumentError);
}

TEST_F(ToolkitTest, DropdownAndInputFieldReportTheirValues) {
    auto* dd = GameObject::createRect("dd")->addComponent<Dropdown>();
    dd->captionText = GameObject::createRect("caption")->addComponent<Text>();
    std::vector<int> picked;
    dd->onValueChanged.addListener([&](int v) { picked.push_back(v); });
    // With no options the value is clamped back to its current one, so nothing is reported.
    dd->setValue(3);  // no options yet
    dd->addOptions({{"one", nullptr}, {"two", nullptr}});
    // Two options allow 0 and 1, so 5 becomes 1 and is reported once.
    dd->setValue(5);
    dd->setValue(1);  // the same value after clamping
    EXPECT_EQ(picked, (std::vector<int>{1}));
    EXPECT_EQ(dd->captionText->text(), "two");

    auto* field = GameObject::createRect("field")->addComponent<InputField>();
    std::vector<std::string> values, ends;
    field->onValueChanged.addListener([&](std::string s) { values.push_back(s); });
    field->onEndEdit.addListener([&](std::string s) { ends.push_back(s); });
    // Returning 0 rejects the character. It is asked about whole characters, not bytes, so the
    // three-byte one in the text below is refused as a unit.
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
        return c >= U'0' && c <= U'9' ? c : 0;
    };
    field->characterLimit = 3;
    // The literal is split because a hex escape takes in all hex digits that follow, and "34"
    // would become part of the last byte. Of the input the letter and the CJK character are
    // rejected, and 4 exceeds the limit of 3. Each accepted character is reported on its own.
    field->typeText(
        "1a2\xe4\xb8\xad"
        "34");
    field->endEdit();
    EXPECT_EQ(values, (std::vector<std::string>{"1", "12", "123"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"123"}));
}

TEST_F(ToolkitTest, ScreenPointToRectLocalWithAndWithoutACamera) {
    // Overlay: the screen point is the world point.
    GameObject* o = element("box", 640, 360, 100, 50);
    // The local result is divided by the scale: (650 - 640) / 2 = 5. The box is 100 wide and
    // appears 200 wide, so its right edge is at 740, which still counts as inside.
    o->transform()->setLocalScale({2, 2, 1});
    auto* rt = rectOf(o);
    auto local = RectTransformUtility::screenPointToLocalPointInRectangle(*rt, {650, 370}, nullptr);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(*local, glm::vec2(5, 5));
    EXPECT_TRUE(RectTransformUtility::rectangleContainsScreenPoint(*rt, {740, 360}, nullptr));
    EXPECT_FALSE(RectTransformUtility::rectangleContainsScreenPoint(*rt, {741, 360}, nullptr));

    // A camera 10 units in front of a world-space rectangle, 90 degrees of view on a square screen.
    engine::Application::setScreenSize(100, 100);
    GameObject* camObject = GameObject::create("cam");
    camObject->transform()->setPosition({0, 0, -10});
    auto* cam = camObject->addComponent<engine::Camera>();
    // At a distance of 10 and a view of 90 degrees the visible half height is 10 x tan 45 = 10,
    // and on a square screen so is the half width. Screen point (100, 75) is the full way right
    // and half the way up, hence (10, 5).
    cam->fieldOfView = 90;
    GameObject* board = GameObject::createRect("board");
    auto* brt = rectOf(board);
    brt->setSizeDelta({20, 20});
    auto centre = RectTransformUtility::screenPointToLocalPointInRectangle(*brt, {50, 50}, cam);
    auto edge = RectTransformUtility::screenPointToLocalPointInRectangle(*brt, {100, 75}, cam);
    ASSERT_TRUE(centre && edge);
    EXPECT_NEAR(centre->x, 0, 1e-4);
    EXPECT_NEAR(edge->x, 10, 1e-4);
    EXPECT_NEAR(edge->y, 5, 1e-4);
    // Turned by 90 degrees about the vertical axis, the board's plane contains the ray through the
    // screen centre, so there is no single point of intersection and the answer must be no.
    board->transform()->setLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0)));
    EXPECT_FALSE(RectTransformUtility::rectangleContainsScreenPoint(*brt, {50, 50}, cam)) << "seen edge-on";
}

TEST_F(ToolkitTest, ACopyOfALiveElementKeepsItsTextAndColour) {
    engine::GameObject* o = element("label", 100, 100, 50, 20);
    auto* text = o->addComponent<engine::ui::Text>();
    text->setText("hello");
    text->setColor({1, 0, 0, 0.5f});
    text->fontSize = 20;
    text->raycastTarget = false;
    // Copies from the live object and not from a template, so values set at run time have to be
    // carried over, both those behind setters and the plain fields. The image on the same object
    // is copied too.
    engine::GameObject* copy = engine::assets::instantiateCopy(*o, canvasObject->transform());
    auto* t = copy->getComponent<engine::ui::Text>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), "hello");
    EXPECT_EQ(t->fontSize, 20);
    EXPECT_FALSE(t->raycastTarget);
    EXPECT_EQ(t->color().r, 1.f);
    EXPECT_EQ(t->color().a, 0.5f);
    EXPECT_NE(copy->getComponent<engine::ui::Image>(), nullptr);
}

TEST_F(ToolkitTest, TextMeshHasAQuadPerUtf16UnitWithBreaksAndWrapping) {
    // A unit is half the font size wide, 20 / 2 = 10, and the element is 40 wide.
    engine::GameObject* o = element("label", 100, 100, 40, 100);  // four units of 10 per line
    o->getComponent<engine::ui::Image>()->setEnabled(false);
    auto* text = o->addComponent<engine::ui::Text>();
    text->fontSize = 20;
    text->setText("ab\nc<b>\xF0\x9F\x98\x80");  // markup and a surrogate pair included
    auto rects = text->unitRects();
    // Five units for "ab", the line break, "c" and "<", then "b" and ">", then two for the emoji,
    // which is a surrogate pair: nine in all. The markup counts as typed.
    ASSERT_EQ(rects.size(), 9u);
    // rect is (-20, -50, 40, 100): first line top at 50
    struct Case {
        size_t unit;
        float x, y, w;
    };
    // Lines are 20 high and y is the lower edge, so the first line sits at 50 - 20 = 30 and the
    // next at 10. The line break keeps an entry of width 0, so indexes still match the text. Units
    // 3 to 6 fill the second line up to x 20, and unit 7 wraps to the third line at -10.
    for (Case c : {Case{0, -20, 30, 10}, Case{1, -10, 30, 10}, Case{2, 0, 30, 0}, Case{3, -20, 10, 10},
                   Case{6, 10, 10, 10}, Case{7, -20, -10, 10}, Case{8, -10, -10, 10}}) {
        EXPECT_FLOAT_EQ(rects[c.unit].x, c.x) << c.unit;
        EXPECT_FLOAT_EQ(rects[c.unit].y, c.y) << c.unit;
        EXPECT_FLOAT_EQ(rects[c.unit].width, c.w) << c.unit;
    }
    text->rebuild();
    ASSERT_EQ(text->mesh().vertices.size(), 36u);
    // Each unit owns four consecutive vertices, so unit 7 starts at index 28 with its lower left
    // corner.
    EXPECT_EQ(text->mesh().vertices[4 * 7].position, glm::vec3(-20, -10, 0));

    // A cut or malformed sequence counts one unit per byte and never swallows the next character.
    using Units = std::pair<const char*, int>;
    // In the first case the lead byte announces two more bytes but "<" is not one of them, so it
    // counts alone and "<" and "b" follow: 3. The last case is a complete four-byte character and
    // gives the 2 units of a surrogate pair.
    for (auto [s, n] : {Units{"\xe4<b", 3}, Units{"\xe4\xb8", 2}, Units{"\xff\x80", 2}, Units{"\xf0\x9f\x98\x80", 2}})
        EXPECT_EQ(engine::ui::utf16Length(s), n) << s;
    text->setText("\xe4\n");
    // Unit 1 is the line break after the broken byte. Its width of 0 shows that it was still read
    // as a break.
    EXPECT_EQ(text->unitRects().at(1).width, 0.f);
}

TEST_F(ToolkitTest, DefaultImagesAndBuiltInSpritesByName) {
    engine::ui::Image* image = engine::ui::createImage("icon", canvasObject->transform());
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->rectTransform(), nullptr);
    EXPECT_EQ(image->transform()->parent(), canvasObject->transform());
    auto knob = engine::ui::builtinSprite("Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->name(), "Knob");
    // Asking again returns the same sprite object, so callers may compare built-in sprites by
    // pointer.
    EXPECT_EQ(engine::ui::builtinSprite("Knob"), knob);
    // A name that looks like a path finds nothing, even though it ends in a known sprite name.
    EXPECT_EQ(engine::ui::builtinSprite("../Knob"), nullptr);
    EXPECT_EQ(engine::ui::builtinSprite(""), nullptr);
}
