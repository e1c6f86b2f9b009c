/*
 * Drives an event system by hand with presses, moves, releases and selection calls, and compares
 * the exact order in which components hear of them. The recording components append "object:event"
 * strings to one shared vector, and the fixture empties it before each test. One comparison of
 * that vector therefore checks the receivers, the order and the absence of extra events. Pointer
 * calls deliver their events at once, while the update of the selected object comes with a world
 * step.
 */
#include "platform/ui/event_system.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/ui/button.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/event_trigger.h"
#include "ui_fixture.h"

using engine::GameObject;
using namespace engine::ui;

namespace {

// Shared by the recording components of all objects, so the entries of different objects keep
// their relative order.
std::vector<std::string> seen;

// Records the pointer events it takes as "object:event" (clicks also tell the dragging flag).
class Clicks : public engine::Component,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    void OnPointerEnter(const PointerEventPtr&) override { note("enter"); }
    void OnPointerExit(const PointerEventPtr&) override { note("exit"); }
    // The pointer id goes into the entry, so that "down0" and "down1" can be told apart when two
    // pointers are down.
    void OnPointerDown(const PointerEventPtr& e) override { note("down" + std::to_string(e->pointerId)); }
    void OnPointerUp(const PointerEventPtr& e) override { note("up" + std::to_string(e->pointerId)); }
    void OnPointerClick(const PointerEventPtr& e) override {
        note(std::string("click") + (e->dragging ? "(dragging)" : ""));
    }

protected:
    // Prefixes the name of the object the component sits on, not of the object that was hit. An
    // event that travelled up to a parent is therefore recorded under the parent's name.
    void note(const std::string& what) { seen.push_back(name() + ":" + what); }
};

// Adds the drag and drop events to the pointer events of Clicks, so one component shows how both
// kinds interleave. An object that should take clicks but leave drags to its parent gets Clicks
// instead.
class Drags : public Clicks,
              public IInitializePotentialDragHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler {
public:
    void OnInitializePotentialDrag(const PointerEventPtr&) override { note("potential"); }
    void OnBeginDrag(const PointerEventPtr&) override { note("begin"); }
    void OnDrag(const PointerEventPtr& e) override { note("drag"); }
    void OnEndDrag(const PointerEventPtr&) override { note("end"); }
    void OnDrop(const PointerEventPtr&) override { note("drop"); }
};

// Fails on a press, to show what happens to the handlers that come after it.
class Throws : public engine::Component, public IPointerDownHandler {
public:
    void OnPointerDown(const PointerEventPtr&) override { throw std::runtime_error("boom"); }
};

class Selection : public engine::Component,
                  public ISelectHandler,
                  public IDeselectHandler,
                  public IUpdateSelectedHandler,
                  public ISubmitHandler,
                  public ICancelHandler,
                  public IMoveHandler {
public:
    void OnSelect(const BaseEventPtr&) override { seen.push_back(name() + ":select"); }
    void OnDeselect(const BaseEventPtr&) override { seen.push_back(name() + ":deselect"); }
    void OnUpdateSelected(const BaseEventPtr&) override { seen.push_back(name() + ":update"); }
    void OnSubmit(const BaseEventPtr&) override { seen.push_back(name() + ":submit"); }
    void OnCancel(const BaseEventPtr&) override { seen.push_back(name() + ":cancel"); }
    // The direction is written as its enum number, so MoveDirection::Down shows up as "move3".
    // Reordering that enum changes the expected strings.
    void OnMove(const AxisEventPtr& e) override { seen.push_back(name() + ":move" + std::to_string(int(e->moveDir))); }
};

using Seq = std::vector<std::string>;

class EventSystemTest : public ui_test::CanvasFixture {
protected:
    // The vector outlives a single test while the fixture is built anew for each, so clearing it
    // here keeps entries of an earlier test out.
    EventSystemTest() { seen.clear(); }
};

}  // namespace

// The elements span x 50 to 150 and 70 to 170, so the press at 130 lies on both. The later sibling
// wins and "back" hears nothing. The release also ends the hover, hence the exit after the click,
// and drops the data of pointer 0.
TEST_F(EventSystemTest, TapOnTheFrontMostTargetClicksIt) {
    element("back", 100, 100, 100, 100)->addComponent<Clicks>();
    element("front", 120, 100, 100, 100)->addComponent<Clicks>();
    events->pointerDown(0, {130, 100});
    events->pointerUp(0, {130, 100});
    EXPECT_EQ(seen, (Seq{"front:enter", "front:down0", "front:up0", "front:click", "front:exit"}));
    EXPECT_EQ(events->pointerData(0), nullptr);
}

TEST_F(EventSystemTest, DragPastTheThresholdThenRelease) {
    GameObject* card = element("card", 100, 100, 100, 100);
    card->addComponent<Drags>();
    element("slot", 400, 100, 100, 100)->addComponent<Drags>();
    events->pointerDown(0, {100, 100});
    events->pointerMove(0, {105, 100});  // under the threshold
    // This pointer data is kept across the next move, and the same object then shows the new
    // state. It has to be fetched before the release, after which a pointer's data is gone.
    auto e = events->pointerData(0);
    EXPECT_FALSE(e->dragging);
    events->pointerMove(0, {400, 100});
    EXPECT_TRUE(e->dragging);
    EXPECT_EQ(e->pressPosition, glm::vec2(100, 100));
    // The delta counts from the previous move, not from the press: 400 - 105 = 295. The press
    // position stays at 100.
    EXPECT_EQ(e->delta, glm::vec2(295, 0));
    events->pointerUp(0, {400, 100});
    // Hover changes come before the drag begins. The release goes to the pressed card although the
    // pointer is over the slot, then the slot gets the drop before the card hears the end of its
    // drag. No click follows, since press and release hit different objects.
    EXPECT_EQ(seen, (Seq{"card:enter", "card:down0", "card:potential", "card:exit", "slot:enter", "card:begin",
                         "card:drag", "card:up0", "slot:drop", "card:end", "slot:exit"}));
}

// The card spans x 0 to 200, so the pointer is still on it at 150. The click arrives while the
// dragging flag is set, and the card, being under the pointer, also takes its own drop.
TEST_F(EventSystemTest, ReleaseOverThePressedObjectAfterADragStillClicks) {
    element("card", 100, 100, 200, 200)->addComponent<Drags>();
    events->pointerDown(0, {100, 100});
    events->pointerMove(0, {150, 100});
    events->pointerUp(0, {150, 100});
    EXPECT_EQ(seen, (Seq{"card:enter", "card:down0", "card:potential", "card:begin", "card:drag", "card:up0",
                         "card:click(dragging)", "card:drop", "card:end", "card:exit"}));
}

// The button still gets the release of a press it took, which lets it leave its pressed state, but
// no click. Its exit was already sent by the move, so the release adds none.
TEST_F(EventSystemTest, ReleaseElsewhereDoesNotClick) {
    element("button", 100, 100, 100, 100)->addComponent<Clicks>();
    events->pointerDown(0, {100, 100});
    events->pointerMove(0, {600, 600});
    events->pointerUp(0, {600, 600});
    EXPECT_EQ(seen, (Seq{"button:enter", "button:down0", "button:exit", "button:up0"}));
}

// Pointer 1 is released first, and neither its click nor its exit disturbs the press that pointer
// 0 still holds on "a".
TEST_F(EventSystemTest, TwoPointersKeepTheirOwnData) {
    element("a", 100, 100, 100, 100)->addComponent<Clicks>();
    element("b", 400, 100, 100, 100)->addComponent<Clicks>();
    events->pointerDown(0, {100, 100});
    events->pointerDown(1, {400, 100});
    EXPECT_NE(events->pointerData(0), events->pointerData(1));
    events->pointerUp(1, {400, 100});
    events->pointerUp(0, {100, 100});
    EXPECT_EQ(seen, (Seq{"a:enter", "a:down0", "b:enter", "b:down1", "b:up1", "b:click", "b:exit", "a:up0", "a:click",
                         "a:exit"}));
}

TEST_F(EventSystemTest, DeliveryGoesUpTheHierarchyAndSurvivesAFailingHandler) {
    GameObject* panel = element("panel", 300, 300, 400, 400);
    panel->addComponent<Clicks>();
    GameObject* icon = element("icon", 300, 300, 50, 50, panel);
    // The third argument names the object that was hit. The icon has no handler yet, so the panel
    // above it takes the whole tap.
    events->pointerDown(0, {300, 300}, icon);
    events->pointerUp(0, {300, 300}, icon);
    EXPECT_EQ(seen, (Seq{"panel:enter", "panel:down0", "panel:up0", "panel:click", "panel:exit"}));

    seen.clear();
    engine::Log::Capture log;
    // Component order matters here: the throwing handler is added first, so the recorded
    // "icon:down0" proves that delivery went on past the exception.
    icon->addComponent<Throws>();
    icon->addComponent<Clicks>();
    events->pointerDown(0, {300, 300}, icon);
    EXPECT_TRUE(log.contains("boom"));
    // Enter reaches the icon and its parent, but the press stops at the nearest object that
    // handles it, so the panel has no "down0".
    EXPECT_EQ(seen, (Seq{"icon:enter", "panel:enter", "icon:down0"})) << "the handler after the failing one still runs";
}

TEST_F(EventSystemTest, SelectionMovesSubmitAndUpdatesEachFrame) {
    GameObject* a = element("a", 100, 100, 100, 100);
    a->addComponent<Selection>();
    GameObject* b = element("b", 400, 100, 100, 100);
    b->addComponent<Selection>();
    events->setSelectedGameObject(a);
    // The old selection is told before the new one: "a:deselect", then "b:select".
    events->setSelectedGameObject(b);
    world.step(0.1);
    events->submit();
    events->cancel();
    events->move(MoveDirection::Down);
    // The point is on the screen but on no element, and a press there clears the selection.
    events->pointerDown(0, {700, 700});  // nothing selectable there
    events->pointerUp(0, {700, 700});
    EXPECT_EQ(seen,
              (Seq{"a:select", "a:deselect", "b:select", "b:update", "b:submit", "b:cancel", "b:move3", "b:deselect"}));
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, PressingAButtonSelectsItAndSubmitClicksIt) {
    GameObject* o = element("ok", 100, 100, 100, 100);
    auto* button = o->addComponent<Button>();
    int clicks = 0;
    button->onClick.addListener([&] { ++clicks; });
    events->pointerDown(0, {100, 100});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    events->pointerUp(0, {100, 100});
    EXPECT_EQ(events->currentSelectedGameObject(), o);
    events->submit();
    // One click came from the tap and one from submit, which runs the same onClick event on the
    // selected button.
    EXPECT_EQ(clicks, 2);
    button->setInteractable(false);
    events->pointerDown(0, {100, 100});
    events->pointerUp(0, {100, 100});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
}

TEST_F(EventSystemTest, EventTriggerRunsItsEntriesOfTheEventType) {
    GameObject* o = element("t", 100, 100, 100, 100);
    auto* trigger = o->addComponent<EventTrigger>();
    auto click = std::make_shared<EventTrigger::Entry>();
    click->eventID = EventTriggerType::PointerClick;
    std::vector<BaseEventPtr> got;
    // The callback takes the base event type. The cast below checks that a pointer event arrives
    // as its full type and not cut down to the base.
    click->callback.addListener([&](BaseEventPtr e) { got.push_back(e); });
    auto down = std::make_shared<EventTrigger::Entry>();
    down->eventID = EventTriggerType::PointerDown;
    down->callback.addListener([&](BaseEventPtr) { seen.push_back("down"); });
    trigger->triggers = {click, down};
    events->pointerDown(0, {100, 100});
    events->pointerUp(0, {100, 100});
    EXPECT_EQ(seen, (Seq{"down"}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<PointerEventData>(got[0]), nullptr);
}

// The item spans y 250 to 350, so the release at 340 is still on it and position alone would allow
// a click. Since the list takes the drag, the item is released as soon as the drag begins and its
// click is dropped. When the pressed object is itself the one dragged, the click stays.
TEST_F(EventSystemTest, ADragTakenUpTheHierarchyCancelsTheChildsClick) {
    GameObject* list = element("list", 300, 300, 400, 400);
    list->addComponent<Drags>();
    element("item", 300, 300, 100, 100, list)->addComponent<Clicks>();
    events->pointerDown(0, {300, 300});
    events->pointerMove(0, {300, 340});
    events->pointerUp(0, {300, 340});
    EXPECT_EQ(seen, (Seq{"item:enter", "list:enter", "item:down0", "list:potential", "list:begin", "item:up0",
                         "list:drag", "list:drop", "list:end", "item:exit", "list:exit"}));
}
